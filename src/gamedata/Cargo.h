#pragma once

#include <cstdint>
#include <map>

class TiXmlElement;

namespace QLMFramework
{

// The six foods and which of them people may crave: the food part of every stock, cost and
// reward. The add operations never take a food below 0; values read from a file are taken as
// they are. Food kinds are the EWantEat codes 0 to 5.
class SFood
{
public:
    SFood();

    // The amounts 0; bananas and coco wanted, eggs, fish and bake not; grass never has a flag.
    void Clear();

    void AddBananas(float x);
    void AddCoco(float x);
    void AddEggs(float x);
    void AddFish(float x);
    void AddBake(float x);
    void AddGrass(std::int32_t n);
    // Every food but grass, each through its add operation.
    void Add(const SFood& other);
    void Subtract(const SFood& other);
    // False, and nothing changes, for grass and any kind that is not a food.
    bool AddByKind(std::int32_t kind, float x);
    // 0 for grass and any kind that is not a food.
    float GetByKind(std::int32_t kind) const;
    bool HasKind(std::int32_t kind) const;
    // Grass does not count.
    bool HasAny() const;
    // Kinds without a flag are ignored.
    void SetWantEat(std::int32_t kind, bool wanted);
    // A random food (C library generator) among those above 0, or WANT_EAT_NONE.
    std::int32_t PickRandomAvailable() const;

    // Appends "Food" to the parent.
    void SaveToXml(TiXmlElement& parent) const;
    // Children that are missing, or have no text, leave their values as they are; so does a
    // null element.
    void LoadFromXml(const TiXmlElement* element);

    float GetBananas() const { return m_fBananas; }
    float GetCoco() const { return m_fCoco; }
    float GetEggs() const { return m_fEggs; }
    float GetFish() const { return m_fFish; }
    std::int32_t GetGrass() const { return m_nGrass; }
    float GetBake() const { return m_fBake; }
    // The flags by food kind, in ascending kind order.
    const std::map<std::int32_t, bool>& GetWantEat() const { return m_WantEat; }

protected:
    // Lowers every food, grass included, to the other's amount where that is smaller.
    void LimitFoodTo(const SFood& other);

private:
    float* FoodByKind(std::int32_t kind);
    const float* FoodByKind(std::int32_t kind) const;

    float m_fBananas = 0.0f;
    float m_fCoco = 0.0f;
    float m_fEggs = 0.0f;
    float m_fFish = 0.0f;
    std::int32_t m_nGrass = 0;
    float m_fBake = 0.0f;
    std::map<std::int32_t, bool> m_WantEat;
};

// A stock: the foods plus wood, stones and skins. These three have no lower bound, so a cost
// taken from too small a stock shows as a debt.
class SCargo : public SFood
{
public:
    SCargo();

    void Clear();

    void AddWood(std::int32_t n);
    void AddStones(std::int32_t n);
    void AddSkins(std::int32_t n);
    using SFood::Add;
    using SFood::Subtract;
    void Add(const SCargo& other);
    void Subtract(const SCargo& other);
    // Lowers every amount to the other's where that is smaller; the flags stay.
    void LimitTo(const SCargo& other);

    // Appends "Cargo" to the parent.
    void SaveToXml(TiXmlElement& parent) const;
    // "Wood", "Stones" and "Skines" when present with a text, then the food part from the child
    // "Food"; a null element changes nothing.
    void LoadFromXml(const TiXmlElement* element);

    std::int32_t GetWood() const { return m_nWood; }
    std::int32_t GetStones() const { return m_nStones; }
    std::int32_t GetSkins() const { return m_nSkins; }

private:
    std::int32_t m_nWood = 0;
    std::int32_t m_nStones = 0;
    std::int32_t m_nSkins = 0;
};

} // namespace QLMFramework
