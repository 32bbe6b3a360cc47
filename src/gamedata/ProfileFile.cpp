// The players' profiles of GameDataManager: the list operations and the file "users.xml".

#include "gamedata/GameDataManager.h"

#include "framework/xml/XmlChecksum.h"
#include "framework/xml/XmlDocumentFile.h"
#include "gamedata/DataReading.h"
#include "gamedata/ProfileRef.h"
#include "platform/FilePath.h"

#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>

namespace QLMFramework
{

namespace
{

// The file nests as Main, then AllUsers, then one player element for each profile. Loading and
// saving share these names, so changing one would leave the root or the players of an existing
// file unrecognised.
const char* const kRootElement = "Main";
const char* const kListElement = "AllUsers";
const char* const kProfileElement = "player";

} // namespace

// True only when the whole file was taken in without dropping an entry. A missing file also gives
// false, but leaves m_bProfileFileDamaged clear, which tells a first start from a damaged file.
// Profiles are appended to what m_Profiles already holds; the list is not emptied here.
bool GameDataManager::LoadUsers()
{
    m_bProfileFileDamaged = false;
    const std::string path = QLMPlatform::ResolvePath(GetProfileFilePath());
    TiXmlDocument document;
    std::string problem;
    // Read as bytes, as the game writes names: code page 1252, not UTF-8.
    const EXmlFileRead read =
        ReadXmlDocument(path, document, TIXML_ENCODING_LEGACY, kMaxProfileFileSize, &problem);
    if (read == XML_FILE_UNREADABLE)
    {
        // No file is the first start. One that is there but cannot be read, a folder of that name
        // too, is damaged: it is kept before anything takes its place.
        std::error_code ignored;
        // symlink_status looks at the entry itself, so a link whose target is gone still counts as
        // present. A status that cannot be determined is not not_found either, and also ends up as
        // damaged.
        if (std::filesystem::symlink_status(path, ignored).type() == std::filesystem::file_type::not_found)
            return false;
        LogDataProblem("ERROR: Can't read the profile file: " + problem);
        m_bProfileFileDamaged = true;
        return false;
    }
    if (read == XML_FILE_MALFORMED)
    {
        LogDataProblem("ERROR: Can't parse the profile file (" + path + "): " + problem);
        m_bProfileFileDamaged = true;
        return false;
    }

    const TiXmlElement* root = document.FirstChildElement(kRootElement);
    if (!root || !CheckXmlByteSum(*root, kListElement))
    {
        // Nothing in it can be trusted.
        LogDataProblem("ERROR: The profile file's checksum is missing or wrong (" + path + ")");
        m_bProfileFileDamaged = true;
        return false;
    }
    // Comments may stand anywhere. Anything else that is not a player, and a player that cannot be
    // read, costs that entry and is told; the other players stay.
    bool sound = true;
    const TiXmlElement* list = root->FirstChildElement(kListElement);
    for (const TiXmlElement* element = list ? list->FirstChildElement() : nullptr; element;
         element = element->NextSiblingElement())
    {
        const std::string where =
            " in the profile file (" + path + ") at line " + std::to_string(element->Row());
        if (element->ValueStr() != kProfileElement)
        {
            LogDataProblem("ERROR: An unexpected <" + element->ValueStr() + "> is left out" + where);
            sound = false;
            continue;
        }
        // Checked before the entry is read, so a full list ends the loop and the remaining
        // elements are not looked at.
        if (GetProfileCount() >= kMaxProfiles)
        {
            LogDataProblem("ERROR: Too many profiles in the profile file (" + path + ")");
            sound = false;
            break;
        }
        // LoadFromXml expects a profile holding its defaults. A fresh one for each element keeps
        // values of the previous player from showing through where this one has none.
        auto profile = std::make_unique<SPlayerProfile>();
        if (!profile->LoadFromXml(*element))
        {
            LogDataProblem("ERROR: A profile that cannot be read is left out" + where);
            sound = false;
            continue;
        }
        const auto sharesSave = [&](const auto& earlier)
        { return earlier->GetSaveFileName() == profile->GetSaveFileName(); };
        // Several profiles may share the reserve name, so it is exempt. If two players name
        // "2.xml", the earlier keeps it and the later gets "reserv.xml"; the entry itself stays,
        // so sound is not touched.
        if (profile->GetSaveFileName() != SPlayerProfile::kReserveSaveFile &&
            std::any_of(m_Profiles.begin(), m_Profiles.end(), sharesSave))
        {
            LogDataProblem("ERROR: Profile " + profile->GetName() +
                           " names the save file of an earlier one (" + profile->GetSaveFileName() +
                           "); it plays on without a saved game");
            profile->TakeReserveSaveFile();
        }
        m_Profiles.push_back(std::move(profile));
    }
    // One dropped entry is enough to mark the file, so that the next SaveUsers sets it aside
    // before writing a list that lacks the entry.
    m_bProfileFileDamaged = !sound;
    return sound;
}

// The text is built completely in memory before the writer gets it, so a failure in an earlier
// step leaves the profile file unwritten. An empty list still produces the AllUsers element.
bool GameDataManager::SaveUsers()
{
    // Has to come before the write, which goes to the same path. When the damaged file cannot be
    // kept, the save is given up and the flag stays set, so the next save tries again.
    if (m_bProfileFileDamaged && !KeepDamagedProfileFile())
        return false;
    TiXmlDocument built;
    built.InsertEndChild(TiXmlDeclaration("1.0", "", ""));
    // InsertEndChild stores a copy of the node and returns that copy. The temporaries may
    // therefore die here, and each profile below is filled through the returned element, already
    // linked into the document.
    TiXmlElement* list = built.InsertEndChild(TiXmlElement(kRootElement))
                             ->InsertEndChild(TiXmlElement(kListElement))
                             ->ToElement();
    for (const auto& profile : m_Profiles)
        profile->SaveToXml(*list->InsertEndChild(TiXmlElement(kProfileElement))->ToElement());

    std::string text, problem;
    if (!PrintWithXmlByteSum(built, kRootElement, kListElement, text, problem))
    {
        LogDataProblem("ERROR: Can't read back the profiles to write: " + problem);
        return false;
    }
    return m_pProfileWriter->Write(GetProfileFilePath(), text);
}

// The flag is cleared only on success, so later saves do not set the file aside again.
bool GameDataManager::KeepDamagedProfileFile()
{
    if (!KeepBesideAsBad(GetProfileFilePath(), "damaged profile file"))
        return false;
    m_bProfileFileDamaged = false;
    return true;
}

// Refuses a name that is too long or already in use, and a full list. Otherwise the lowest usable
// slot is taken: with "1.xml" and "3.xml" owned, the new player gets "2.xml". Profiles on the
// reserve name occupy no slot. The new profile is neither made active nor written to disk here.
bool GameDataManager::CreateProfile(const std::string& name, const SHumanLook& look)
{
    if (name.size() > SPlayerProfile::kMaxNameLength || GetProfileCount() >= kMaxProfiles)
        return false;
    const auto hasName = [&](const auto& profile) { return profile->GetName() == name; };
    if (std::any_of(m_Profiles.begin(), m_Profiles.end(), hasName))
        return false;
    for (int slot = 1; slot <= SPlayerProfile::kSaveSlotCount; ++slot)
    {
        const std::string saveFile = SPlayerProfile::SlotSaveFileName(slot);
        const auto takesSlot = [&](const auto& profile) { return profile->GetSaveFileName() == saveFile; };
        if (std::any_of(m_Profiles.begin(), m_Profiles.end(), takesSlot))
            continue;
        auto profile = std::make_unique<SPlayerProfile>(name, saveFile);
        // A save nobody owns belonged to a profile this file lost; the new player's first save
        // would overwrite it.
        if (!KeepBesideAsBad(profile->GetSaveFile(), "unowned saved game"))
            continue;
        profile->SetLook(look);
        m_Profiles.push_back(std::move(profile));
        return true;
    }
    // Reached when each slot is either owned or holds a leftover save that could not be set aside.
    return false;
}

// Changes the list in memory only. The saved game stays on disk, where CreateProfile finds it when
// it next considers that slot.
bool GameDataManager::DeleteProfile(const std::string& name)
{
    const auto it = std::find_if(m_Profiles.begin(), m_Profiles.end(),
                                 [&](const auto& profile) { return profile->GetName() == name; });
    if (it == m_Profiles.end())
        return false;
    // References are matched by address and must be emptied while the profile still exists; the
    // erase below frees it.
    CProfileRef::Forget(it->get());
    m_Profiles.erase(it);
    // Asked after the erase, so it is true just when no remaining profile is active. The first one
    // then takes over; an emptied list has no active profile.
    if (!GetActiveProfile() && !m_Profiles.empty())
        m_Profiles.front()->SetActive(true);
    return true;
}

void GameDataManager::ClearProfiles()
{
    for (const auto& profile : m_Profiles)
        CProfileRef::Forget(profile.get());
    m_Profiles.clear();
}

// Works with TakeUntoldSaveFailure so that a run of failures is told once. Until it is told, the
// latest failed path replaces the earlier one; afterwards failures are ignored until a successful
// write resets both fields. Fail, take, fail gives one message; a success followed by another
// failure gives a new one.
void GameDataManager::NoteGameSave(bool written, const std::string& path)
{
    if (written)
    {
        m_sUntoldSaveFailure.clear();
        m_bSaveFailureTold = false;
    }
    else if (!m_bSaveFailureTold)
        m_sUntoldSaveFailure = path;
}

std::string GameDataManager::TakeUntoldSaveFailure()
{
    // Tested before the exchange below empties the string. A call with nothing to tell must not
    // set the flag, or the next failure would go unnoted.
    if (!m_sUntoldSaveFailure.empty())
        m_bSaveFailureTold = true;
    return std::exchange(m_sUntoldSaveFailure, std::string());
}

// The first profile with the active flag, or null when none has it. The pointer is owned by the
// list and ends with its profile.
SPlayerProfile* GameDataManager::GetActiveProfile()
{
    const auto it = std::find_if(m_Profiles.begin(), m_Profiles.end(),
                                 [](const auto& profile) { return profile->IsActive(); });
    return it == m_Profiles.end() ? nullptr : it->get();
}

const SPlayerProfile* GameDataManager::GetActiveProfile() const
{
    // The cast is harmless because the other overload only searches and changes nothing.
    return const_cast<GameDataManager*>(this)->GetActiveProfile();
}

bool GameDataManager::SetActiveProfile(const std::string& name)
{
    const auto it = std::find_if(m_Profiles.begin(), m_Profiles.end(),
                                 [&](const auto& profile) { return profile->GetName() == name; });
    // The name is looked up before a flag is touched, so an unknown name leaves the active profile
    // as it was.
    if (it == m_Profiles.end())
        return false;
    for (const auto& profile : m_Profiles)
        profile->SetActive(false);
    (*it)->SetActive(true);
    return true;
}

} // namespace QLMFramework
