/*
 * Does the arithmetic of stocks, costs and rewards and stores them as XML. Foods are fractional
 * amounts, and their add operations stop at 0; wood, stones and skins are whole counts that may go
 * negative and stop only at the ends of the 32-bit range. SCargo handles its three counts itself
 * and passes the rest to the SFood method of the same purpose. Loading overwrites only what the
 * element holds, so the state before the call supplies the defaults. The names of the craving
 * flags come from the game data manager in both directions.
 */
#include "gamedata/Cargo.h"

#include "framework/util/Conversions.h"
#include "gamedata/GameDataManager.h"

#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace QLMFramework
{

namespace
{

// What goes below 0 is lost: 2 with -5 added gives 0, and adding 5 again gives 5, not 2.
void AddClamped(float& amount, float x)
{
    amount = std::max(amount + x, 0.0f);
}

// Counts come from files that may hold anything; they stop at the ends of the range rather than
// overflow.
std::int32_t SaturatingAdd(std::int32_t count, std::int64_t n)
{
    // The sum is formed in 64 bits, where two 32-bit values cannot overflow: 2147483647 + 1
    // becomes 2147483648 and is then cut back to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(count) + n;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// InsertEndChild stores a copy, so the local element may go out of scope, but its text has to be
// inside before it is inserted.
void AppendText(TiXmlElement& parent, const char* name, const std::string& text)
{
    TiXmlElement child(name);
    child.InsertEndChild(TiXmlText(text.c_str()));
    parent.InsertEndChild(child);
}

// The text of the named child, or null when the child or its text is missing.
const char* ChildText(const TiXmlElement& element, const char* name)
{
    const TiXmlElement* child = element.FirstChildElement(name);
    return child ? child->GetText() : nullptr;
}

void ReadFloat(const TiXmlElement& element, const char* name, float& value)
{
    if (const char* text = ChildText(element, name))
        value = StringToFloat(text);
}

void ReadInt(const TiXmlElement& element, const char* name, std::int32_t& value)
{
    if (const char* text = ChildText(element, name))
        value = StringToInt(text);
}

} // namespace

SFood::SFood()
{
    // The flag map has no initializer of its own; Clear is what fills it.
    Clear();
}

void SFood::Clear()
{
    m_fBananas = m_fCoco = m_fEggs = m_fFish = m_fBake = 0.0f;
    m_nGrass = 0;
    // The whole map is replaced, which fixes its keys to these five kinds; SetWantEat changes
    // values but adds no keys.
    m_WantEat = {
        {WANT_EAT_BANAN, true}, {WANT_EAT_COCO, true},  {WANT_EAT_EGGS, false},
        {WANT_EAT_FISH, false}, {WANT_EAT_BAKE, false},
    };
}

// The one place that ties a kind code to its field, for reading and writing alike. Grass ends in
// the default case: it is an integer count and cannot be reached through a float pointer.
float* SFood::FoodByKind(std::int32_t kind)
{
    switch (kind)
    {
    case WANT_EAT_BANAN:
        return &m_fBananas;
    case WANT_EAT_COCO:
        return &m_fCoco;
    case WANT_EAT_EGGS:
        return &m_fEggs;
    case WANT_EAT_FISH:
        return &m_fFish;
    case WANT_EAT_BAKE:
        return &m_fBake;
    default:
        return nullptr;
    }
}

const float* SFood::FoodByKind(std::int32_t kind) const
{
    // The other overload only picks an address and changes nothing, so one switch serves both.
    return const_cast<SFood*>(this)->FoodByKind(kind);
}

void SFood::AddBananas(float x)
{
    AddClamped(m_fBananas, x);
}

void SFood::AddCoco(float x)
{
    AddClamped(m_fCoco, x);
}

void SFood::AddEggs(float x)
{
    AddClamped(m_fEggs, x);
}

void SFood::AddFish(float x)
{
    AddClamped(m_fFish, x);
}

void SFood::AddBake(float x)
{
    AddClamped(m_fBake, x);
}

void SFood::AddGrass(std::int32_t n)
{
    // Saturated first, then raised to 0 if negative: 3 with -5 added gives 0.
    m_nGrass = std::max(SaturatingAdd(m_nGrass, n), 0);
}

void SFood::Add(const SFood& other)
{
    AddBananas(other.m_fBananas);
    AddCoco(other.m_fCoco);
    AddEggs(other.m_fEggs);
    AddFish(other.m_fFish);
    AddBake(other.m_fBake);
}

// Each food stops at 0 by itself, so a shortage of one is not charged to another: 2 bananas and 4
// coco less 5 and 1 leave 0 and 3.
void SFood::Subtract(const SFood& other)
{
    AddBananas(-other.m_fBananas);
    AddCoco(-other.m_fCoco);
    AddEggs(-other.m_fEggs);
    AddFish(-other.m_fFish);
    AddBake(-other.m_fBake);
}

bool SFood::AddByKind(std::int32_t kind, float x)
{
    float* amount = FoodByKind(kind);
    if (!amount)
        return false;
    AddClamped(*amount, x);
    return true;
}

float SFood::GetByKind(std::int32_t kind) const
{
    const float* amount = FoodByKind(kind);
    return amount ? *amount : 0.0f;
}

bool SFood::HasKind(std::int32_t kind) const
{
    const float* amount = FoodByKind(kind);
    return amount && *amount > 0.0f;
}

bool SFood::HasAny() const
{
    return m_fBananas > 0.0f || m_fCoco > 0.0f || m_fEggs > 0.0f || m_fFish > 0.0f || m_fBake > 0.0f;
}

void SFood::SetWantEat(std::int32_t kind, bool wanted)
{
    // Looked up with find because operator[] would insert a flag for an unknown kind, and
    // SaveToXml would then write it.
    const auto it = m_WantEat.find(kind);
    if (it != m_WantEat.end())
        it->second = wanted;
}

// Amounts carry no weight: 100 bananas and half a fish are equally likely to be picked.
std::int32_t SFood::PickRandomAvailable() const
{
    std::vector<std::int32_t> available;
    for (const std::int32_t kind :
         {WANT_EAT_BANAN, WANT_EAT_COCO, WANT_EAT_EGGS, WANT_EAT_FISH, WANT_EAT_BAKE})
    {
        if (HasKind(kind))
            available.push_back(kind);
    }
    // Has to come before the remainder below, which would otherwise divide by zero.
    if (available.empty())
        return WANT_EAT_NONE;
    return available[static_cast<std::size_t>(std::rand()) % available.size()];
}

void SFood::LimitFoodTo(const SFood& other)
{
    m_fBananas = std::min(m_fBananas, other.m_fBananas);
    m_fCoco = std::min(m_fCoco, other.m_fCoco);
    m_fEggs = std::min(m_fEggs, other.m_fEggs);
    m_fFish = std::min(m_fFish, other.m_fFish);
    m_nGrass = std::min(m_nGrass, other.m_nGrass);
    m_fBake = std::min(m_fBake, other.m_fBake);
}

void SFood::SaveToXml(TiXmlElement& parent) const
{
    TiXmlElement food("Food");
    AppendText(food, "Banans", FloatToString(m_fBananas));
    AppendText(food, "Coco", FloatToString(m_fCoco));
    AppendText(food, "Eggs", FloatToString(m_fEggs));
    AppendText(food, "Fish", FloatToString(m_fFish));
    AppendText(food, "Grass", IntToString(m_nGrass));
    AppendText(food, "Bake", FloatToString(m_fBake));
    TiXmlElement wantEat("WantEat");
    for (const auto& [kind, wanted] : m_WantEat)
        AppendText(wantEat, GetGameDataManager().GetWantEatName(kind).c_str(), BoolToString(wanted));
    // Insertion copies here too, so the flags go into wantEat first, and food is complete before
    // the parent gets it.
    food.InsertEndChild(wantEat);
    parent.InsertEndChild(food);
}

// Takes the "Food" element itself, while SaveToXml takes its parent.
void SFood::LoadFromXml(const TiXmlElement* element)
{
    if (!element)
        return;
    // Stored without the lower bound; a loaded -3 stays until the next add operation, where adding
    // 1 gives 0.
    ReadFloat(*element, "Banans", m_fBananas);
    ReadFloat(*element, "Coco", m_fCoco);
    ReadFloat(*element, "Eggs", m_fEggs);
    ReadFloat(*element, "Fish", m_fFish);
    ReadInt(*element, "Grass", m_nGrass);
    ReadFloat(*element, "Bake", m_fBake);

    const TiXmlElement* wantEat = element->FirstChildElement("WantEat");
    // Only flags that start the element count: a first child that is not an element ends the read.
    const TiXmlElement* flag =
        wantEat && wantEat->FirstChild() ? wantEat->FirstChild()->ToElement() : nullptr;
    // After the first flag, nodes that are not elements are skipped. A name whose kind has no flag
    // is dropped by SetWantEat.
    for (; flag; flag = flag->NextSiblingElement())
    {
        if (const char* text = flag->GetText())
            SetWantEat(GetGameDataManager().GetWantEatByName(flag->ValueStr()), StringToBool(text));
    }
}

SCargo::SCargo() = default;

// Not virtual: called through an SFood reference, the base version runs and the three counts stay.
void SCargo::Clear()
{
    m_nWood = m_nStones = m_nSkins = 0;
    SFood::Clear();
}

void SCargo::AddWood(std::int32_t n)
{
    m_nWood = SaturatingAdd(m_nWood, n);
}

void SCargo::AddStones(std::int32_t n)
{
    m_nStones = SaturatingAdd(m_nStones, n);
}

void SCargo::AddSkins(std::int32_t n)
{
    m_nSkins = SaturatingAdd(m_nSkins, n);
}

void SCargo::Add(const SCargo& other)
{
    m_nWood = SaturatingAdd(m_nWood, other.m_nWood);
    m_nStones = SaturatingAdd(m_nStones, other.m_nStones);
    m_nSkins = SaturatingAdd(m_nSkins, other.m_nSkins);
    // The qualifier is needed: a plain Add with an SCargo argument would choose this overload
    // again and recurse without end.
    SFood::Add(other);
}

void SCargo::Subtract(const SCargo& other)
{
    // Widened before the sign changes, since -2147483648 has no positive counterpart in 32 bits.
    // Wood may end as a debt: 5 less 8 gives -3.
    m_nWood = SaturatingAdd(m_nWood, -static_cast<std::int64_t>(other.m_nWood));
    m_nStones = SaturatingAdd(m_nStones, -static_cast<std::int64_t>(other.m_nStones));
    m_nSkins = SaturatingAdd(m_nSkins, -static_cast<std::int64_t>(other.m_nSkins));
    SFood::Subtract(other);
}

// A debt is already the smaller value, so -3 limited to 10 stays -3.
void SCargo::LimitTo(const SCargo& other)
{
    m_nWood = std::min(m_nWood, other.m_nWood);
    m_nStones = std::min(m_nStones, other.m_nStones);
    m_nSkins = std::min(m_nSkins, other.m_nSkins);
    LimitFoodTo(other);
}

void SCargo::SaveToXml(TiXmlElement& parent) const
{
    TiXmlElement cargo("Cargo");
    AppendText(cargo, "Wood", IntToString(m_nWood));
    AppendText(cargo, "Stones", IntToString(m_nStones));
    AppendText(cargo, "Skines", IntToString(m_nSkins));
    SFood::SaveToXml(cargo);
    parent.InsertEndChild(cargo);
}

void SCargo::LoadFromXml(const TiXmlElement* element)
{
    if (!element)
        return;
    ReadInt(*element, "Wood", m_nWood);
    ReadInt(*element, "Stones", m_nStones);
    ReadInt(*element, "Skines", m_nSkins);
    // Without a "Food" child this passes null, and the food part stays as it was.
    SFood::LoadFromXml(element->FirstChildElement("Food"));
}

} // namespace QLMFramework
