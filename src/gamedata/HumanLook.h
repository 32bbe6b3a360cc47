#pragma once

#include "gamedata/DressList.h"

#include <cstdint>

class TiXmlElement;

namespace QLMFramework
{

// The appearance of a person: sex, skin tint, dress, hair and face. The player's figure and every
// person of the tribe carry one; the creation screen steps it through the variants of the dress
// lists of its own sex.
struct SHumanLook
{
    SHumanLook() = default;
    SHumanLook(bool sex, std::uint32_t bodyColor, const SDress& dress, const SDress& hair, std::int32_t face);

    // Faces run from 0 to this minus 1.
    static std::int32_t FaceCount(bool sex);

    // Appends "Interface" to the parent; the correction texts only when not empty.
    void SaveToXml(TiXmlElement& parent) const;
    // Reads the parent's first "Interface" child; missing children leave their fields unchanged.
    // A face the sex does not have becomes 0 (and is logged): the figure picks its face sprite
    // by it.
    void LoadFromXml(const TiXmlElement& parent);

    // Each step finds the first list entry equal to the current value and takes the next one
    // (or the previous one), wrapping round; a value not in the list stays as it is.
    void NextBodyColor();
    void PrevBodyColor();
    void NextDress();
    void PrevDress();
    void NextHair();
    void PrevHair();
    // Wraps within the sex's faces.
    void NextFace();
    void PrevFace();

    // True: a man.
    bool m_bSex = false;
    // ARGB, for the body and the face.
    std::uint32_t m_nBodyColor = 0xFFFFFFFF;
    SDress m_Dress;
    SDress m_Hair;
    std::int32_t m_nFace = 0;
};

} // namespace QLMFramework
