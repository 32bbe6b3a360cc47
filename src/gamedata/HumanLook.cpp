/*
 * Keeps a person's look in an "Interface" child element and steps it through the variants on
 * offer. The sex decides which of the manager's lists and which range of faces apply. For colours,
 * dresses and hair a step looks up the present value in its list, so the look stores the value
 * itself and no index; the face is a plain number. Until the manager's lists are filled, those
 * lookups change nothing.
 */
#include "gamedata/HumanLook.h"

#include "framework/util/Conversions.h"
#include "gamedata/DataReading.h"
#include "gamedata/GameDataManager.h"
#include "gamedata/RecordXml.h"

#include <tinyxml.h>

#include <algorithm>
#include <vector>

namespace QLMFramework
{

namespace
{

// Valid faces run from 0 to the count less one.
const std::int32_t kManFaces = 7;
const std::int32_t kWomanFaces = 12;

// The entry after (or before) the first one equal to the value, wrapping round; the value itself
// when the list does not hold it.
template <class T> T Step(const std::vector<T>& list, const T& value, bool forward)
{
    // Only the first equal entry counts, so duplicates cut the round short: in A, B, A, C a
    // forward walk goes A, B, A, B and never reaches C.
    const auto it = std::find(list.begin(), list.end(), value);
    // An empty list leaves here too, which keeps the remainder below from dividing by zero.
    if (it == list.end())
        return value;
    const std::size_t index = static_cast<std::size_t>(it - list.begin());
    if (forward)
        return list[(index + 1) % list.size()];
    // The index is unsigned, so 0 must be caught before 1 is taken away.
    return list[index == 0 ? list.size() - 1 : index - 1];
}

} // namespace

SHumanLook::SHumanLook(bool sex, std::uint32_t bodyColor, const SDress& dress, const SDress& hair,
                       std::int32_t face)
    : m_bSex(sex), m_nBodyColor(bodyColor), m_Dress(dress), m_Hair(hair), m_nFace(face)
{
}

std::int32_t SHumanLook::FaceCount(bool sex)
{
    return sex ? kManFaces : kWomanFaces;
}

void SHumanLook::SaveToXml(TiXmlElement& parent) const
{
    TiXmlElement element("Interface");
    AppendTextChild(element, "sex", BoolToString(m_bSex));
    AppendTextChild(element, "ColorBody", UIntToHexString(m_nBodyColor));
    AppendTextChild(element, "DressType", IntToString(m_Dress.m_nType));
    AppendTextChild(element, "DressColor", UIntToHexString(m_Dress.m_nColor));
    // An empty correction writes no child, and LoadFromXml leaves the field as it was when the
    // child is missing. An empty one therefore comes back only in a look that had none before
    // loading.
    if (!m_Dress.m_sCorrection.empty())
        AppendTextChild(element, "DressCorrect", m_Dress.m_sCorrection);
    AppendTextChild(element, "HairType", IntToString(m_Hair.m_nType));
    AppendTextChild(element, "HairColor", UIntToHexString(m_Hair.m_nColor));
    if (!m_Hair.m_sCorrection.empty())
        AppendTextChild(element, "HairCorrect", m_Hair.m_sCorrection);
    AppendTextChild(element, "face", IntToString(m_nFace));
    // InsertEndChild adds a copy, so the local element may go out of scope; children appended to
    // it after this line would not be saved.
    parent.InsertEndChild(element);
}

void SHumanLook::LoadFromXml(const TiXmlElement& parent)
{
    const TiXmlElement* element = parent.FirstChildElement("Interface");
    if (!element)
        return;
    ReadBoolChild(*element, "sex", m_bSex);
    ReadColorChild(*element, "ColorBody", m_nBodyColor);
    ReadIntChild(*element, "DressType", m_Dress.m_nType);
    ReadColorChild(*element, "DressColor", m_Dress.m_nColor);
    if (const char* text = FindChildText(*element, "DressCorrect"))
        m_Dress.m_sCorrection = text;
    ReadIntChild(*element, "HairType", m_Hair.m_nType);
    ReadColorChild(*element, "HairColor", m_Hair.m_nColor);
    if (const char* text = FindChildText(*element, "HairCorrect"))
        m_Hair.m_sCorrection = text;
    ReadIntChild(*element, "face", m_nFace);
    // Checked after the sex is read, because the range depends on it: face 9 is kept for a woman,
    // who has 12, but becomes 0 for a man, who has 7.
    if (m_nFace >= 0 && m_nFace < FaceCount(m_bSex))
        return;
    LogDataProblem("ERROR: face out of range in a look, 0 is used: " + IntToString(m_nFace));
    m_nFace = 0;
}

void SHumanLook::NextBodyColor()
{
    const GameDataManager& manager = GetGameDataManager();
    m_nBodyColor = Step(m_bSex ? manager.m_ManBodyColors : manager.m_WomanBodyColors, m_nBodyColor, true);
}

void SHumanLook::PrevBodyColor()
{
    const GameDataManager& manager = GetGameDataManager();
    m_nBodyColor = Step(m_bSex ? manager.m_ManBodyColors : manager.m_WomanBodyColors, m_nBodyColor, false);
}

void SHumanLook::NextDress()
{
    const GameDataManager& manager = GetGameDataManager();
    // The whole entry is taken over, so type, colour and correction change together.
    m_Dress = Step(m_bSex ? manager.m_ManDresses : manager.m_WomanDresses, m_Dress, true);
}

void SHumanLook::PrevDress()
{
    const GameDataManager& manager = GetGameDataManager();
    m_Dress = Step(m_bSex ? manager.m_ManDresses : manager.m_WomanDresses, m_Dress, false);
}

void SHumanLook::NextHair()
{
    const GameDataManager& manager = GetGameDataManager();
    m_Hair = Step(m_bSex ? manager.m_ManHairs : manager.m_WomanHairs, m_Hair, true);
}

void SHumanLook::PrevHair()
{
    const GameDataManager& manager = GetGameDataManager();
    m_Hair = Step(m_bSex ? manager.m_ManHairs : manager.m_WomanHairs, m_Hair, false);
}

// Past the range too, not only on reaching it: a look whose sex was switched may hold a face
// the new sex does not have, and it must still come back round.
void SHumanLook::NextFace()
{
    // For a man, 6 goes to 0, and so does an 11 left over from a woman's look.
    m_nFace = m_nFace >= FaceCount(m_bSex) - 1 ? 0 : m_nFace + 1;
}

void SHumanLook::PrevFace()
{
    // A face past the range comes down one at a time: 11 on a man gives 10 and reaches the valid 6
    // after five steps.
    m_nFace = m_nFace <= 0 ? FaceCount(m_bSex) - 1 : m_nFace - 1;
}

} // namespace QLMFramework
