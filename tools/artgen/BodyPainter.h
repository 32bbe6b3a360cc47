#pragma once

#include "artgen/BodyPoses.h"

#include <string>
#include <vector>

namespace QLMArtGen
{

bool IsDressStyle(const std::string& style);
bool IsHairStyle(const std::string& style);

// Poses a figure's skeleton for one frame and facing and paints each layer of the person as that
// frame's draw lines: outlined round limbs far to near, and each layer above the body cut away
// where a nearer part of the body lies in front of it (arms show through dress, hair and basket).
class CBodyPainter
{
public:
    // facing indexes FACING_WORDS.
    CBodyPainter(const SBodyFigure& figure, const SBodyPose& pose, int facing, ETool tool, EBasketAt basket);

    // Each appends the frame's draw lines. Body, dress and hair are light, for the game's tint;
    // hair in ownColours (children's) and everything else keeps its colours.
    void PaintBody(int frame, std::vector<SDrawOp>& ops) const;
    void PaintDress(const std::string& style, int frame, std::vector<SDrawOp>& ops) const;
    void PaintHair(const std::string& style, bool ownColours, int frame, std::vector<SDrawOp>& ops) const;
    void PaintBone(int frame, std::vector<SDrawOp>& ops) const;
    void PaintFlower(int frame, std::vector<SDrawOp>& ops) const;
    // filled: a content drawn in the basket itself, or empty.
    void PaintBasket(const std::string& filled, int frame, std::vector<SDrawOp>& ops) const;
    void PaintLoad(const std::string& content, int frame, std::vector<SDrawOp>& ops) const;

    struct SVec
    {
        double f = 0.0, s = 0.0, u = 0.0; // forward, to the person's left, up
    };
    struct SPoint
    {
        double x = 0.0, y = 0.0;
    };
    // Something painted at one depth, with the silhouette that cuts it out of the layers above.
    struct SPart
    {
        double fDepth = 0.0;
        std::vector<SDrawOp> Draws, Silhouette;
    };
    // The screen box round what a part paints.
    struct SBox
    {
        double fLeft = 0.0, fTop = 0.0, fRight = -1.0, fBottom = -1.0;
        bool Meets(const SBox& other) const;
        void Add(const SBox& other);
    };
    static SBox BoxOf(const std::vector<SDrawOp>& ops);

private:
    SPoint Screen(const SVec& v) const;
    double Depth(const SVec& v) const;
    // The near half of a level ring round centre, left to right on the screen.
    std::vector<SPoint> FrontArc(const SVec& centre, double radius) const;
    // A limb through its joints, ending in a foot (two points) or a hand (one); before is painted
    // under it (the tool in its hand).
    void AddLimb(const std::vector<SVec>& joints, const std::vector<SVec>& end, double width, double endWidth,
                 double bias, std::vector<SDrawOp> before);
    void AddTorso();
    void AddHead();
    std::vector<SDrawOp> ToolDraws() const;
    // The layer's parts painted in depth order with the body's: a body part nearer than a part
    // of the layer cuts its silhouette out of what the layer painted before it.
    void Compose(const std::vector<SPart>& layer, int frame, std::vector<SDrawOp>& ops) const;
    // The basket's bottom centre, its bottom and top radius and its height.
    void BasketShape(SVec& bottom, double& low, double& high, double& tall) const;
    std::vector<SPart> HairParts(const std::string& style, bool ownColours) const;

    const SBodyFigure& m_Figure;
    ETool m_eTool;
    EBasketAt m_eBasket;
    // Screen directions of the person's forward and left: x right, z towards the viewer.
    double m_fFx = 0.0, m_fFz = 0.0, m_fSx = 0.0, m_fSz = 0.0;
    // The posed skeleton.
    SVec m_HipCentre, m_Neck, m_HeadCentre;
    SVec m_Up, m_TrunkForward, m_TrunkLeft, m_HeadUp, m_HeadForward;
    SVec m_Hands[2], m_Elbows[2], m_Knees[2], m_Ankles[2], m_Toes[2], m_Hips[2], m_Shoulders[2];
    SVec m_ToolStart, m_ToolDir, m_ToolNormal;
    double m_fTrunkDepth = 0.0, m_fHeadDepth = 0.0;
    std::vector<SPart> m_Body;
};

} // namespace QLMArtGen
