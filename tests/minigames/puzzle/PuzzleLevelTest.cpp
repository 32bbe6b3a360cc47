#include "framework/xml/XmlDocumentFile.h"
#include "gamedata/Enums.h"
#include "gamedata/GameDataManager.h"
#include "kit/ResourceManager.h"
#include "platform/FilePath.h"
#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using namespace QLMFramework;

// The puzzle screen loads this group while it is open and purges it when it goes.
constexpr int kPuzzleGroup = 106;
// The pieces are scattered over this area, and dragging keeps them inside the screen's margins:
// a picture within it can be laid whole on the screen.
constexpr int kMostWidth = 700, kMostHeight = 500;

// One part of the level with the size of its texture in the built resources.
struct SPiece
{
    int nX = 0, nY = 0;
    int nColumn = 0, nRow = 0;
    std::string sTexture;
    int nWidth = 0, nHeight = 0;
};

// A whole number and nothing else; the level places its pieces on whole pixels.
bool ReadWhole(const char* text, int& value)
{
    if (!text || !*text)
        return false;
    char* end = nullptr;
    value = static_cast<int>(std::strtol(text, &end, 10));
    return *end == '\0';
}

// The shipped puzzle level in the build's game folder, found and read as the game finds and reads
// it: the level list of the puzzle names the file, TinyXML reads it, and the resource script gives
// each piece's texture.
class PuzzleLevelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_OldDir = std::filesystem::current_path();
        // The game names its files relative to the game folder, as it runs there.
        std::filesystem::current_path(VELMORIN_GAME_DIR);
        m_pCore = new QLMPlatform::CHeadlessCore();
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, m_Folder.Path() + "core.log");
        m_pResources = std::make_unique<ResourceManager>("data\\Resource\\main.res");
    }
    void TearDown() override
    {
        m_pResources.reset();
        m_pCore->Release();
        std::filesystem::current_path(m_OldDir);
    }

    // The parts in the order of the file: the first "part" of "level" and every element after it.
    void ReadLevel(std::vector<SPiece>& pieces)
    {
        GameDataManager& data = GetGameDataManager();
        ASSERT_TRUE(data.LoadLevelList("data\\Location\\puzzle.xml", MAGIC_PLACE_PUZZLE));
        const SLevelEntry* entry = data.GetLevelEntry(MAGIC_PLACE_PUZZLE, 0);
        ASSERT_NE(entry, nullptr);
        TiXmlDocument document;
        std::string problem;
        ASSERT_EQ(ReadXmlDocument(QLMPlatform::ResolvePath(entry->m_sPath), document, TIXML_DEFAULT_ENCODING,
                                  QLMPlatform::kMaxFileBytes, &problem),
                  XML_FILE_PARSED)
            << entry->m_sPath << ": " << problem;
        const TiXmlElement* level = document.FirstChildElement("level");
        ASSERT_NE(level, nullptr);
        ASSERT_TRUE(m_pResources->Precache(kPuzzleGroup));
        for (const TiXmlElement* part = level->FirstChildElement("part"); part;
             part = part->NextSiblingElement())
        {
            SCOPED_TRACE(testing::Message() << "part " << pieces.size() + 1);
            EXPECT_EQ(part->ValueStr(), "part") << "read as a part whatever its name";
            SPiece piece;
            EXPECT_TRUE(ReadWhole(part->Attribute("x"), piece.nX));
            EXPECT_TRUE(ReadWhole(part->Attribute("y"), piece.nY));
            EXPECT_TRUE(ReadWhole(part->Attribute("kx"), piece.nColumn));
            EXPECT_TRUE(ReadWhole(part->Attribute("ky"), piece.nRow));
            const char* texture = part->Attribute("texture");
            ASSERT_NE(texture, nullptr);
            piece.sTexture = texture;
            ExpectInPuzzleGroup(piece.sTexture, piece.nWidth, piece.nHeight);
            pieces.push_back(piece);
        }
        ASSERT_GE(pieces.size(), 2u);
    }

    // A texture the puzzle screen asks for by name: declared in its group, so the screen's
    // precache loads it and its purge frees it.
    void ExpectInPuzzleGroup(const std::string& name, int& width, int& height)
    {
        SCOPED_TRACE(name);
        const ResDesc* texture = m_pResources->FindDescriptor(RES_TEXTURE, name);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->resgroup, kPuzzleGroup);
        const HTEXTURE handle = m_pResources->GetTexture(name);
        ASSERT_NE(handle, 0u);
        width = m_pCore->Texture_GetWidth(handle, true);
        height = m_pCore->Texture_GetHeight(handle, true);
    }

    QLMTest::CTempFolder m_Folder;
    std::filesystem::path m_OldDir;
    QLMPlatform::CHeadlessCore* m_pCore = nullptr;
    std::unique_ptr<ResourceManager> m_pResources;
};

TEST_F(PuzzleLevelTest, EveryPartCarriesItsPlaceAndATextureOfThePuzzlesGroup)
{
    std::vector<SPiece> pieces;
    ASSERT_NO_FATAL_FAILURE(ReadLevel(pieces));
    int width = 0, height = 0;
    ExpectInPuzzleGroup("Background_Puzzle", width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    std::set<std::string> textures;
    for (const SPiece& piece : pieces)
    {
        EXPECT_TRUE(textures.insert(piece.sTexture).second) << piece.sTexture << " shows twice";
        EXPECT_GT(piece.nWidth, 0) << piece.sTexture;
        EXPECT_GT(piece.nHeight, 0) << piece.sTexture;
    }
}

// The grid is a full rectangle of distinct places; a piece's right and lower neighbours lie one
// piece's width and height further on, which is where coupling puts them; and the pieces cover the
// picture without a gap or an overlap.
TEST_F(PuzzleLevelTest, ThePiecesTileOnePictureAndNeighboursMeetAtTheirSizes)
{
    std::vector<SPiece> pieces;
    ASSERT_NO_FATAL_FAILURE(ReadLevel(pieces));
    std::set<std::pair<int, int>> places;
    int columns = 0, rows = 0;
    for (const SPiece& piece : pieces)
    {
        EXPECT_TRUE(places.insert({piece.nColumn, piece.nRow}).second)
            << "two pieces at " << piece.nColumn << ", " << piece.nRow;
        EXPECT_GE(piece.nColumn, 0);
        EXPECT_GE(piece.nRow, 0);
        columns = std::max(columns, piece.nColumn + 1);
        rows = std::max(rows, piece.nRow + 1);
    }
    EXPECT_EQ(static_cast<std::size_t>(columns * rows), pieces.size()) << "a full rectangle of pieces";

    for (const SPiece& a : pieces)
        for (const SPiece& b : pieces)
        {
            SCOPED_TRACE(a.sTexture + " and " + b.sTexture);
            if (b.nColumn == a.nColumn + 1 && b.nRow == a.nRow)
            {
                EXPECT_EQ(b.nX - a.nX, a.nWidth);
                EXPECT_EQ(b.nY, a.nY);
            }
            if (b.nRow == a.nRow + 1 && b.nColumn == a.nColumn)
            {
                EXPECT_EQ(b.nY - a.nY, a.nHeight);
                EXPECT_EQ(b.nX, a.nX);
            }
        }

    int right = 0, bottom = 0;
    long long area = 0;
    for (const SPiece& a : pieces)
    {
        EXPECT_GE(a.nX, 0) << a.sTexture;
        EXPECT_GE(a.nY, 0) << a.sTexture;
        right = std::max(right, a.nX + a.nWidth);
        bottom = std::max(bottom, a.nY + a.nHeight);
        area += static_cast<long long>(a.nWidth) * a.nHeight;
        for (const SPiece& b : pieces)
        {
            const bool apart = a.nX + a.nWidth <= b.nX || b.nX + b.nWidth <= a.nX ||
                               a.nY + a.nHeight <= b.nY || b.nY + b.nHeight <= a.nY;
            EXPECT_TRUE(&a == &b || apart) << a.sTexture << " overlaps " << b.sTexture;
        }
    }
    EXPECT_EQ(area, static_cast<long long>(right) * bottom) << "the pieces leave a gap in the picture";
    EXPECT_LE(right, kMostWidth);
    EXPECT_LE(bottom, kMostHeight);
}

} // namespace
