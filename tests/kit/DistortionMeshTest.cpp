/*
 * Draws CDistortionMesh on a headless core and compares the quads it hands over with the grid
 * worked out by hand. A mesh of cols x rows nodes becomes (cols - 1) x (rows - 1) quads, row by
 * row, and SetTextureRect has to come first if the nodes are to be spread out. The tests then
 * change single nodes and look at the result either through the getters or through Draw, which
 * starts a scene, renders and returns the quads. NodeOnScreen builds on Draw to find one node
 * again among the quads.
 */
#include "kit/DistortionMesh.h"

#include "platform/HeadlessCore.h"
#include "support/HeadlessSession.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using QLMFramework::CDistortionMesh;
using QLMPlatform::CHeadlessCore;

struct SPoint
{
    float x, y;
};

// The corners go clockwise from the top left: top left, top right, bottom right, bottom left. A
// list with fewer than four points still compiles and leaves the rest at (0, 0).
void ExpectPositions(const SQuad& quad, const SPoint (&expected)[4])
{
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(quad.v[i].x, expected[i].x) << "corner " << i;
        EXPECT_FLOAT_EQ(quad.v[i].y, expected[i].y) << "corner " << i;
    }
}

class DistortionMeshTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_pCore = new CHeadlessCore();
        m_pCore->System_SetState(QLMPlatform::CORE_LOGFILE, m_Folder.Path() + "core.log");
    }
    void TearDown() override { m_pCore->Release(); }

    int LogLines() const
    {
        // The log grows over a whole test, since the core lives from SetUp to TearDown. Tests with
        // several meshes have to expect a running total.
        const std::string log = QLMTest::ReadFile(m_Folder.Path() + "core.log");
        return static_cast<int>(std::count(log.begin(), log.end(), '\n'));
    }

    std::vector<SQuad> Draw(CDistortionMesh& mesh, float x, float y)
    {
        m_pCore->Gfx_BeginScene();
        mesh.Render(x, y);
        return m_pCore->GetQuads();
    }

    // The node's drawn position, read from a cell it is a corner of: the cell below and to the right
    // of it, or the one to its left or above on the last column or row.
    SPoint NodeOnScreen(CDistortionMesh& mesh, int col, int row)
    {
        const std::vector<SQuad> quads = Draw(mesh, 0, 0);
        // A node in the last column or row has no cell to its right or below, so the cell before
        // it is used. This needs at least two columns and two rows.
        const bool right = col == mesh.GetCols() - 1, bottom = row == mesh.GetRows() - 1;
        const int cellCol = right ? col - 1 : col, cellRow = bottom ? row - 1 : row;
        // A node is the top left corner (0) of its own cell. In the last column it becomes the top
        // right (1), in the last row the bottom left (3), and in both the bottom right (2).
        static constexpr int kCorner[2][2] = {{0, 3}, {1, 2}}; // [right][bottom]
        // A row has one cell fewer than nodes. In a 3 x 3 mesh node (2, 1) belongs to cell (1, 1),
        // which is quad 1 * 2 + 1 = 3, and is its corner 1.
        const SQuad& cell = quads.at(static_cast<size_t>(cellRow * (mesh.GetCols() - 1) + cellCol));
        const SVertex& v = cell.v[kCorner[right][bottom]];
        return {v.x, v.y};
    }

    QLMTest::CTempFolder m_Folder;
    CHeadlessCore* m_pCore = nullptr;
};

TEST_F(DistortionMeshTest, NewMeshHasWhiteHalfDepthNodesAtTheOrigin)
{
    // Columns come first, then rows. The unequal numbers would show the two being swapped, and (2,
    // 3) below is the last node.
    CDistortionMesh mesh(3, 4);
    EXPECT_EQ(mesh.GetCols(), 3);
    EXPECT_EQ(mesh.GetRows(), 4);
    EXPECT_EQ(mesh.GetTexture(), 0u);
    EXPECT_EQ(mesh.GetColor(2, 3), 0xFFFFFFFFu);
    EXPECT_EQ(mesh.GetZ(1, 2), 0.5f);
    // (3 - 1) x (4 - 1) cells, every one collapsed onto the drawing point until a rectangle is set.
    const std::vector<SQuad> quads = Draw(mesh, 7, 9);
    ASSERT_EQ(quads.size(), 6u);
    for (const SQuad& quad : quads)
    {
        EXPECT_EQ(quad.blend, BLEND_ALPHABLEND | BLEND_ZWRITE);
        EXPECT_EQ(quad.tex, 0u);
        ExpectPositions(quad, {{7, 9}, {7, 9}, {7, 9}, {7, 9}});
        for (const SVertex& v : quad.v)
        {
            EXPECT_EQ(v.col, 0xFFFFFFFFu);
            EXPECT_EQ(v.z, 0.5f);
            EXPECT_EQ(v.tx, 0);
            EXPECT_EQ(v.ty, 0);
        }
    }
}

TEST_F(DistortionMeshTest, TwoByTwoMeshDrawsOneQuadOverTheRectangle)
{
    const std::vector<std::uint32_t> texels(48 * 20, 0xFFFFFFFF);
    QLMTest::WritePng(m_Folder.Path() + "t.png", 48, 20, texels.data());
    const HTEXTURE tex = m_pCore->Texture_Load(m_Folder.Path() + "t.png"); // stored 64 x 32
    ASSERT_NE(tex, 0u);
    CDistortionMesh mesh(2, 2);
    mesh.SetTexture(tex);
    mesh.SetBlendMode(BLEND_COLORADD);
    mesh.SetTextureRect(16, 8, 32, 16);
    const std::vector<SQuad> quads = Draw(mesh, 100, 50);
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].tex, tex);
    EXPECT_EQ(quads[0].blend, BLEND_COLORADD);
    ExpectPositions(quads[0], {{100, 50}, {132, 50}, {132, 66}, {100, 66}});
    // Coordinates are divided by the stored size, 64 x 32, not by the image's 48 x 20: 16 / 64 =
    // 0.25 and (16 + 32) / 64 = 0.75.
    const SPoint coords[4] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.75f, 0.75f}, {0.25f, 0.75f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(quads[0].v[i].tx, coords[i].x) << i;
        EXPECT_FLOAT_EQ(quads[0].v[i].ty, coords[i].y) << i;
    }
    EXPECT_EQ(mesh.GetTexture(), tex);
    float x, y, w, h;
    mesh.GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 8);
    EXPECT_EQ(w, 32);
    EXPECT_EQ(h, 16);
}

TEST_F(DistortionMeshTest, CellsAreDrawnRowByRowFromTheirFourNodes)
{
    // Without a texture the coordinates run over the rectangle's own size.
    CDistortionMesh mesh(3, 3);
    // Two cells each way make cells of 20 x 10. The rectangle's corner (10, 20) shifts only the
    // texture coordinates; the drawn positions still start at 0.
    mesh.SetTextureRect(10, 20, 40, 20);
    mesh.SetColor(1, 1, 0x80FF0000);
    mesh.SetZ(1, 1, 0.125f);
    const std::vector<SQuad> quads = Draw(mesh, 0, 0);
    ASSERT_EQ(quads.size(), 4u);
    ExpectPositions(quads[0], {{0, 0}, {20, 0}, {20, 10}, {0, 10}});
    ExpectPositions(quads[1], {{20, 0}, {40, 0}, {40, 10}, {20, 10}});
    ExpectPositions(quads[2], {{0, 10}, {20, 10}, {20, 20}, {0, 20}});
    ExpectPositions(quads[3], {{20, 10}, {40, 10}, {40, 20}, {20, 20}});
    // Node (1, 1) is a different corner of each of the four cells.
    const int cornerOfCentre[4] = {2, 3, 1, 0};
    for (int q = 0; q < 4; ++q)
    {
        const SVertex& centre = quads[static_cast<size_t>(q)].v[cornerOfCentre[q]];
        EXPECT_EQ(centre.col, 0x80FF0000u) << q;
        EXPECT_EQ(centre.z, 0.125f) << q;
        // Two corners further on is the opposite one, a different node in each cell. It has stayed
        // white, so the colour belongs to the node and not to the cell.
        EXPECT_EQ(quads[static_cast<size_t>(q)].v[(cornerOfCentre[q] + 2) % 4].col, 0xFFFFFFFFu) << q;
    }
    // Node (2, 2) is (10 + 40) / 40 and (20 + 20) / 20.
    EXPECT_FLOAT_EQ(quads[3].v[2].tx, 1.25f);
    EXPECT_FLOAT_EQ(quads[3].v[2].ty, 2.0f);
    // Node (0, 0) is 10 / 40 and 20 / 20: the rectangle's offset is divided by its size as well.
    EXPECT_FLOAT_EQ(quads[0].v[0].tx, 0.25f);
    EXPECT_FLOAT_EQ(quads[0].v[0].ty, 1.0f);
}

TEST_F(DistortionMeshTest, DisplacementsAreMeasuredFromTheirReference)
{
    // 3 x 3 nodes with 10-pixel cells: grid places 0, 10, 20; centre (10, 10).
    const struct
    {
        const char* name;
        int col, row;
        float dx, dy;
        // The reference is the point the offset starts from, and reading may use another one than
        // setting did. Node (2, 1) has its place at (20, 10); set to (3, -4) from the top left, it
        // reads (3 - 20, -4 - 10) = (-17, -14) from its own place.
        int setRef;
        SPoint position;
        int getRef;
        SPoint read;
    } cases[] = {
        {"own place, no offset",
         1,
         1,
         0,
         0,
         CDistortionMesh::DISP_NODE,
         {10, 10},
         CDistortionMesh::DISP_NODE,
         {0, 0}},
        {"centre", 0, 0, 0, 0, CDistortionMesh::DISP_CENTER, {10, 10}, CDistortionMesh::DISP_CENTER, {0, 0}},
        {"centre read from own place",
         0,
         0,
         0,
         0,
         CDistortionMesh::DISP_CENTER,
         {10, 10},
         CDistortionMesh::DISP_NODE,
         {10, 10}},
        {"absolute",
         2,
         1,
         3,
         -4,
         CDistortionMesh::DISP_TOPLEFT,
         {3, -4},
         CDistortionMesh::DISP_NODE,
         {-17, -14}},
        {"own place",
         2,
         2,
         1.5f,
         2.5f,
         CDistortionMesh::DISP_NODE,
         {21.5f, 22.5f},
         CDistortionMesh::DISP_CENTER,
         {11.5f, 12.5f}},
        {"unknown reference sets as absolute", 1, 0, 4, 5, 7, {4, 5}, CDistortionMesh::DISP_TOPLEFT, {4, 5}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CDistortionMesh mesh(3, 3);
        mesh.SetTextureRect(0, 0, 20, 20);
        mesh.SetDisplacement(c.col, c.row, c.dx, c.dy, c.setRef);
        const SPoint drawn = NodeOnScreen(mesh, c.col, c.row);
        EXPECT_FLOAT_EQ(drawn.x, c.position.x);
        EXPECT_FLOAT_EQ(drawn.y, c.position.y);
        // No case expects -99, so a value that was not written cannot pass for a right one.
        float dx = -99, dy = -99;
        mesh.GetDisplacement(c.col, c.row, &dx, &dy, c.getRef);
        EXPECT_FLOAT_EQ(dx, c.read.x);
        EXPECT_FLOAT_EQ(dy, c.read.y);
        // An unknown reference leaves the outputs alone.
        mesh.GetDisplacement(c.col, c.row, &dx, &dy, 3);
        EXPECT_FLOAT_EQ(dx, c.read.x);
        EXPECT_FLOAT_EQ(dy, c.read.y);
    }
}

TEST_F(DistortionMeshTest, NodesOutsideTheGridAreIgnored)
{
    CDistortionMesh mesh(3, 2);
    mesh.SetTextureRect(0, 0, 20, 10);
    const struct
    {
        // Column and row each need their own check. Counted row by row in a mesh three nodes wide,
        // (3, 0) and (5, 0) would land on the real nodes (0, 1) and (2, 1).
        int col, row;
    } outside[] = {{5, 0}, {3, 0}, {0, 2}, {-1, 0}, {0, -1}};
    for (const auto& n : outside)
    {
        mesh.SetColor(n.col, n.row, 0x12345678);
        mesh.SetZ(n.col, n.row, 0.75f);
        mesh.SetDisplacement(n.col, n.row, 5, 5, CDistortionMesh::DISP_TOPLEFT);
        EXPECT_EQ(mesh.GetColor(n.col, n.row), 0u) << n.col << "," << n.row;
        EXPECT_EQ(mesh.GetZ(n.col, n.row), 0.0f) << n.col << "," << n.row;
        float dx = -1, dy = -2;
        mesh.GetDisplacement(n.col, n.row, &dx, &dy, CDistortionMesh::DISP_TOPLEFT);
        EXPECT_EQ(dx, -1);
        EXPECT_EQ(dy, -2);
    }
    for (const SQuad& quad : Draw(mesh, 0, 0))
    {
        for (const SVertex& v : quad.v)
        {
            EXPECT_EQ(v.col, 0xFFFFFFFFu);
            EXPECT_EQ(v.z, 0.5f);
        }
    }
    // Corner 2 of this cell is node (2, 1), the one an unchecked (5, 0) would have moved to (5,
    // 5).
    ExpectPositions(Draw(mesh, 0, 0).at(1), {{10, 0}, {20, 0}, {20, 10}, {10, 10}});
}

TEST_F(DistortionMeshTest, TextureRectAndClearPutNodesBackOnTheGrid)
{
    CDistortionMesh mesh(2, 2);
    mesh.SetTextureRect(0, 0, 8, 8);
    mesh.SetDisplacement(1, 1, 3, 3, CDistortionMesh::DISP_NODE);
    mesh.SetColor(0, 0, 0xFF00FF00);
    // The node moved from (8, 8) to (11, 11) goes to (16, 32): its offset is dropped, not carried
    // over or scaled.
    mesh.SetTextureRect(0, 0, 16, 32);
    ExpectPositions(Draw(mesh, 0, 0).at(0), {{0, 0}, {16, 0}, {16, 32}, {0, 32}});
    // The colour is not the rectangle's business.
    EXPECT_EQ(mesh.GetColor(0, 0), 0xFF00FF00u);

    mesh.SetDisplacement(1, 0, -5, 7, CDistortionMesh::DISP_NODE);
    // Besides setting every node's colour and depth, this takes back the displacement that moved
    // node (1, 0) from (16, 0) to (11, 7).
    mesh.Clear(0x40404040, 0.25f);
    const SQuad quad = Draw(mesh, 0, 0).at(0);
    ExpectPositions(quad, {{0, 0}, {16, 0}, {16, 32}, {0, 32}});
    for (const SVertex& v : quad.v)
    {
        EXPECT_EQ(v.col, 0x40404040u);
        EXPECT_EQ(v.z, 0.25f);
    }
    // Texture coordinates stay as the rectangle set them.
    EXPECT_FLOAT_EQ(quad.v[2].tx, 1.0f);
    EXPECT_FLOAT_EQ(quad.v[2].ty, 1.0f);
}

TEST_F(DistortionMeshTest, CopiesOwnTheirNodes)
{
    CDistortionMesh source(3, 3);
    source.SetTextureRect(0, 0, 20, 20);
    source.SetColor(1, 1, 0xFF0000FF);
    {
        CDistortionMesh copy(source);
        CDistortionMesh assigned(2, 2);
        // The target was 2 x 2 and has to take over the size along with the nodes.
        assigned = source;
        // Through a reference, as self-assignment happens in real code.
        const CDistortionMesh& same = assigned;
        // An assignment that threw away its own nodes before copying would find nothing left to
        // copy here.
        assigned = same;
        // The fixture and three meshes. After the inner block two references are left, so both
        // copies have given theirs back.
        EXPECT_EQ(m_pCore->GetRefCount(), 4);
        for (CDistortionMesh* mesh : {&copy, &assigned})
        {
            EXPECT_EQ(mesh->GetCols(), 3);
            EXPECT_EQ(mesh->GetColor(1, 1), 0xFF0000FFu);
            mesh->SetColor(1, 1, 0);
            mesh->SetDisplacement(2, 2, 1, 1, CDistortionMesh::DISP_TOPLEFT);
        }
        EXPECT_EQ(Draw(copy, 0, 0).size(), 4u);
    }
    EXPECT_EQ(m_pCore->GetRefCount(), 2);
    EXPECT_EQ(source.GetColor(1, 1), 0xFF0000FFu);
    float dx = 0, dy = 0;
    // Node (2, 2) was moved to (1, 1) in both copies. With shared nodes this would read (1, 1)
    // instead of its grid place.
    source.GetDisplacement(2, 2, &dx, &dy, CDistortionMesh::DISP_TOPLEFT);
    EXPECT_EQ(dx, 20);
    EXPECT_EQ(dy, 20);
}

TEST_F(DistortionMeshTest, MeshWithFewerThanTwoColumnsOrRowsDrawsNothingAndLogsOnce)
{
    const struct
    {
        // Each number has to be checked by itself: for 0 x 0 the product (0 - 1) x (0 - 1) is 1,
        // which looks like one cell to draw.
        int cols, rows;
    } cases[] = {{1, 3}, {3, 1}, {0, 0}, {-2, 5}, {1, 1}};
    int meshes = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows);
        CDistortionMesh mesh(c.cols, c.rows);
        mesh.SetTextureRect(0, 0, 32, 32);
        mesh.SetDisplacement(0, 0, 1, 1, CDistortionMesh::DISP_CENTER);
        mesh.SetColor(0, 0, 0);
        mesh.Clear(0xFFFFFFFF, 0.5f);
        // Clear has just asked for white, so 0 means that even node (0, 0) is treated as outside
        // the grid.
        EXPECT_EQ(mesh.GetColor(0, 0), 0u);
        EXPECT_TRUE(Draw(mesh, 0, 0).empty());
        // The total grows by one per mesh, although five calls and a render were made on each.
        EXPECT_EQ(LogLines(), ++meshes);
    }
}

} // namespace
