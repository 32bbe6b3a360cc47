#pragma once

#include "artgen/ArtManifest.h"

#include <string>
#include <vector>

namespace QLMArtGen
{

// The pose table of the island's people (a .poses file of the manifest folder, described in
// data/art/README.art): the figures' measures and, per action, a few key poses of a small
// skeleton. Expanding it draws every layer of every action, figure and facing as ordinary
// animation entries, so the catalog packs, trims and declares them like any other.

// One arm or leg: degrees forward from hanging straight down, the bend of the elbow (forward) or
// knee (backward), and how far it is spread out sideways.
struct SLimbPose
{
    double fSwing = 0.0, fBend = 0.0, fSpread = 0.0;
};

// The skeleton in one key pose; "left" is the person's own left, the hand that holds a tool.
struct SBodyPose
{
    SLimbPose ArmLeft, ArmRight, LegLeft, LegRight;
    double fLean = 0.0;  // the trunk bent forward at the hips
    double fNod = 0.0;   // the head bent forward on the neck
    double fTwist = 0.0; // the trunk turned to its left about the spine
    double fTool = 60.0; // the tool's handle, degrees forward from the forearm
};

struct SPoseKey
{
    int nFrame = 0;
    SBodyPose Pose; // complete: what a key leaves out stays as the key before had it
};

enum class ETool
{
    NONE,
    AXE,
    PICK,
    HAMMER,
    SPEAR,
    DUMMY,
    FOOD
};

// Where the basket of an action is.
enum class EBasketAt
{
    NONE,
    HEAD,   // carried on the head
    GROUND, // standing before the feet
    HANDS   // held between the hands
};

// A figure: "Man" and "Woman" are the adults (their names are the sex words), "Child" the
// children below ten.
struct SBodyFigure
{
    SSourcePos Pos;
    std::string sName;
    int nGroup = 0;
    std::string sAtlas;
    // The atlas of the layers that keep their own colours; empty for sAtlas.
    std::string sColouredAtlas;
    int nWidth = 0, nHeight = 0; // one frame
    double fHotX = 0.0, fHotY = 0.0;
    double fThigh = 0.0, fShin = 0.0, fFoot = 0.0;
    double fTorso = 0.0, fShoulders = 0.0, fHips = 0.0;
    double fUpperArm = 0.0, fForearm = 0.0;
    double fHead = 0.0, fNeck = 0.0; // the head's diameter
    double fLimb = 0.0;              // the thickness of arms and legs
    // Three dress styles and three hair styles of an adult; a child's two hair styles, the boy's
    // and the girl's.
    std::vector<std::string> Dresses, Hairs;
};

struct SBodyAction
{
    SSourcePos Pos;
    std::string sWord;                // the action word of the names
    std::vector<std::string> Figures; // who does it
    int nFrames = 0;
    double fFps = 0.0;
    std::vector<std::string> Facings; // direction words
    ETool eTool = ETool::NONE;
    EBasketAt eBasket = EBasketAt::NONE;
    bool bLoads = false;   // a load of every content kind for the basket
    std::string sFilled;   // a content the basket itself is drawn holding
    std::string sHeadFrom; // hair and ornaments are that action's: none drawn here
    std::vector<SPoseKey> Keys;
};

struct SBodyPoses
{
    std::string sFile;
    std::vector<SBodyFigure> Figures;
    std::vector<SBodyAction> Actions;
};

// The direction words, as the names end in them.
inline const char* const FACING_WORDS[] = {"Left", "Up", "Down", "LeftUp", "LeftDown"};
// The basket's content kinds, in the game's order.
inline const char* const CONTENT_WORDS[] = {"Banana", "Coco",  "Wood",   "Stone", "Fish", "Bread",
                                            "Corn",   "Grass", "Skines", "Gems",  "Eggs", "Meal"};

// Reads a pose table; every fault is appended to errors as "file:line: message".
SBodyPoses ReadBodyPoses(const std::string& text, const std::string& fileName,
                         std::vector<std::string>& errors);

// The skeleton at a frame of the action: its keys eased into one another, the last back into the
// first over the frames after it.
SBodyPose PoseAt(const SBodyAction& action, int frame);

// Every animation the table draws, as the entries of one manifest file named after the table.
SArtFile ExpandBodyPoses(const SBodyPoses& poses);

} // namespace QLMArtGen
