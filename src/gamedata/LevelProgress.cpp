/*
 * Keeps one mini-game's state and moves it to and from a TinyXML element. Pending hints are stored
 * as the tag names of empty elements, which the data manager translates in both directions, so
 * saved lists depend on those names staying the same. Loading passes each hint through AddHint,
 * which keeps the list free of duplicates even when a file repeats one.
 */
#include "gamedata/LevelProgress.h"

#include "framework/util/Conversions.h"
#include "gamedata/DataReading.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/RecordXml.h"

#include <tinyxml.h>

#include <algorithm>

namespace QLMFramework
{

void SLevelProgress::Reset()
{
    level_cur = 0;
    open = false;
    hint = true;
    complete = false;
}

void SLevelProgress::AddHint(EHint code)
{
    if (!HasHint(code))
        VecHint.push_back(code);
}

void SLevelProgress::RemoveHint(EHint code)
{
    // Removing a hint that is not pending changes nothing.
    std::erase(VecHint, code);
}

bool SLevelProgress::HasHint(EHint code) const
{
    return std::find(VecHint.begin(), VecHint.end(), code) != VecHint.end();
}

void SLevelProgress::SetOpen(bool isOpen)
{
    // Without a controller the flag keeps its value in both directions, so locking is ignored as
    // well as unlocking.
    if (GetGameDataManager().m_pGameController)
        open = isOpen;
}

void SLevelProgress::SaveToXml(TiXmlElement& element) const
{
    AppendTextChild(element, "level_cur", IntToString(level_cur));
    AppendTextChild(element, "open", BoolToString(open));
    AppendTextChild(element, "hint", BoolToString(hint));
    AppendTextChild(element, "complete", BoolToString(complete));
    // Leaving the list out loses nothing: LoadFromXml clears the hints before it looks for one.
    if (VecHint.empty())
        return;
    const GameDataManager& manager = GetGameDataManager();
    TiXmlElement list("VecHint");
    for (const EHint code : VecHint)
        list.InsertEndChild(TiXmlElement(manager.GetHintName(code).c_str()));
    element.InsertEndChild(list);
}

void SLevelProgress::LoadFromXml(const TiXmlElement& element)
{
    // Starts from the current level, so a missing child passes the check below and leaves the
    // field as it was.
    std::int32_t level = level_cur;
    ReadIntChild(element, "level_cur", level);
    if (level >= 0)
        level_cur = level;
    else
        LogDataProblem("ERROR: level_cur below 0 in a mini-game record, ignored: " + IntToString(level));
    ReadBoolChild(element, "open", open);
    ReadBoolChild(element, "hint", hint);
    ReadBoolChild(element, "complete", complete);

    VecHint.clear();
    const TiXmlElement* list = element.FirstChildElement("VecHint");
    const GameDataManager& manager = GetGameDataManager();
    for (const TiXmlNode* child = list ? list->FirstChild() : nullptr; child; child = child->NextSibling())
        AddHint(manager.GetHintByName(child->ValueStr()));
}

} // namespace QLMFramework
