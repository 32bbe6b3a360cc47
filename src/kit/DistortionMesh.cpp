/*
 * Bends a textured rectangle by keeping one movable vertex per grid node and drawing each cell as
 * a quad between its four nodes. The constructor sizes the grid; SetTextureRect then gives the
 * nodes their texture coordinates and sets the cell size from which undisplaced positions are
 * worked out. The setters change single nodes, and Render adds the draw position without altering
 * them. Set the texture before the rectangle, since the texture's size is read only in
 * SetTextureRect.
 */
#include "kit/DistortionMesh.h"

namespace QLMFramework
{

namespace
{
// Far beyond any mesh the game draws; keeps a broken resource from asking for gigabytes.
constexpr int kMaxNodes = 1 << 20;
} // namespace

// The size check divides only once rows is known to be at least 2, and dividing keeps cols * rows
// from overflowing: 1024 x 1024 passes, 1025 x 1024 does not.
CDistortionMesh::CDistortionMesh(int cols, int rows) : pCore(QLMPlatform::CCore::Acquire())
{
    // Unlike sprites, meshes write depth unless told otherwise.
    quad.blend = BLEND_ALPHABLEND | BLEND_ZWRITE;
    // The cell size divides by cols - 1 and rows - 1, and drawing needs a cell.
    if (cols < 2 || rows < 2 || cols > kMaxNodes / rows)
    {
        if (pCore)
            pCore->System_Log("Distortion mesh: %d x %d nodes is not a grid, nothing is drawn", cols, rows);
        // Both counts stay 0, so IsNode refuses every node and the loops over the grid do not run.
        return;
    }
    nCols = cols;
    nRows = rows;
    SVertex node;
    node.z = 0.5f;
    node.col = 0xFFFFFFFF;
    disp_array.assign(static_cast<size_t>(cols * rows), node);
}

// Takes a core reference of its own, because each destructor gives one back.
CDistortionMesh::CDistortionMesh(const CDistortionMesh& other)
    : pCore(QLMPlatform::CCore::Acquire()), disp_array(other.disp_array), nRows(other.nRows),
      nCols(other.nCols), cellw(other.cellw), cellh(other.cellh), tx(other.tx), ty(other.ty),
      width(other.width), height(other.height), quad(other.quad)
{
}

CDistortionMesh& CDistortionMesh::operator=(const CDistortionMesh& other)
{
    if (this == &other)
        return *this;
    disp_array = other.disp_array;
    nRows = other.nRows;
    nCols = other.nCols;
    cellw = other.cellw;
    cellh = other.cellh;
    tx = other.tx;
    ty = other.ty;
    width = other.width;
    height = other.height;
    quad = other.quad;
    return *this;
}

CDistortionMesh::~CDistortionMesh()
{
    if (pCore)
        pCore->Release();
}

void CDistortionMesh::SetTextureRect(float x, float y, float w, float h)
{
    // Stored before the empty test, so GetTextureRect reports it for an empty mesh too.
    tx = x;
    ty = y;
    width = w;
    height = h;
    if (disp_array.empty())
        return;

    // Without a known texture the rectangle itself is the unit: from x = 0 the coordinates run
    // from 0 to 1.
    float tw = w, th = h;
    if (quad.tex && pCore)
    {
        const int texWidth = pCore->Texture_GetWidth(quad.tex),
                  texHeight = pCore->Texture_GetHeight(quad.tex);
        // A handle the core does not know reports 0; treat it like no texture instead of dividing by it.
        if (texWidth > 0 && texHeight > 0)
        {
            tw = static_cast<float>(texWidth);
            th = static_cast<float>(texHeight);
        }
    }
    // Three columns over w = 64 give cells 32 wide; with x = 64 in a texture 256 wide, the middle
    // column gets (64 + 32) / 256 = 0.375.
    cellw = w / static_cast<float>(nCols - 1);
    cellh = h / static_cast<float>(nRows - 1);
    for (int row = 0; row < nRows; ++row)
    {
        for (int col = 0; col < nCols; ++col)
        {
            SVertex& node = Node(col, row);
            const float gx = static_cast<float>(col) * cellw, gy = static_cast<float>(row) * cellh;
            node.tx = (x + gx) / tw;
            node.ty = (y + gy) / th;
            node.x = gx;
            node.y = gy;
        }
    }
}

// Texture coordinates are left as they are; only place, colour and depth are reset.
void CDistortionMesh::Clear(std::uint32_t col, float z)
{
    for (int row = 0; row < nRows; ++row)
    {
        for (int c = 0; c < nCols; ++c)
        {
            SVertex& node = Node(c, row);
            node.x = static_cast<float>(c) * cellw;
            node.y = static_cast<float>(row) * cellh;
            node.col = col;
            node.z = z;
        }
    }
}

void CDistortionMesh::SetColor(int col, int row, std::uint32_t color)
{
    if (IsNode(col, row))
        Node(col, row).col = color;
}

void CDistortionMesh::SetZ(int col, int row, float z)
{
    if (IsNode(col, row))
        Node(col, row).z = z;
}

std::uint32_t CDistortionMesh::GetColor(int col, int row) const
{
    return IsNode(col, row) ? Node(col, row).col : 0;
}

float CDistortionMesh::GetZ(int col, int row) const
{
    return IsNode(col, row) ? Node(col, row).z : 0.0f;
}

bool CDistortionMesh::GetReference(int col, int row, int ref, float* rx, float* ry) const
{
    switch (ref)
    {
    case DISP_NODE:
        *rx = static_cast<float>(col) * cellw;
        *ry = static_cast<float>(row) * cellh;
        return true;
    case DISP_TOPLEFT:
        *rx = 0.0f;
        *ry = 0.0f;
        return true;
    case DISP_CENTER:
        *rx = cellw * static_cast<float>(nCols - 1) / 2.0f;
        *ry = cellh * static_cast<float>(nRows - 1) / 2.0f;
        return true;
    default:
        return false;
    }
}

void CDistortionMesh::SetDisplacement(int col, int row, float dx, float dy, int ref)
{
    if (!IsNode(col, row))
        return;
    // Starting from 0 makes an unknown reference measure from the top-left, as GetReference then
    // writes nothing.
    float rx = 0.0f, ry = 0.0f;
    GetReference(col, row, ref, &rx, &ry);
    // Replaces the earlier position instead of adding to it: with cells 32 wide, dx = 5 from
    // DISP_NODE puts column 2 at 69.
    Node(col, row).x = dx + rx;
    Node(col, row).y = dy + ry;
}

void CDistortionMesh::GetDisplacement(int col, int row, float* dx, float* dy, int ref) const
{
    float rx = 0.0f, ry = 0.0f;
    if (!IsNode(col, row) || !GetReference(col, row, ref, &rx, &ry))
        return;
    *dx = Node(col, row).x - rx;
    *dy = Node(col, row).y - ry;
}

void CDistortionMesh::Render(float x, float y)
{
    if (!pCore)
        return;
    // The last row and column only close the cells before them: 3 x 3 nodes give 4 quads.
    for (int row = 0; row + 1 < nRows; ++row)
    {
        for (int col = 0; col + 1 < nCols; ++col)
        {
            // The corners go round the cell in order; swapping two would cross the quad's edges.
            // Neighbouring cells read the same nodes, so a moved node bends them together.
            const SVertex* corners[4] = {&Node(col, row), &Node(col + 1, row), &Node(col + 1, row + 1),
                                         &Node(col, row + 1)};
            for (int i = 0; i < 4; ++i)
            {
                quad.v[i].x = x + corners[i]->x;
                quad.v[i].y = y + corners[i]->y;
                quad.v[i].tx = corners[i]->tx;
                quad.v[i].ty = corners[i]->ty;
                quad.v[i].col = corners[i]->col;
                quad.v[i].z = corners[i]->z;
            }
            pCore->Gfx_RenderQuad(&quad);
        }
    }
}

void CDistortionMesh::GetTextureRect(float* x, float* y, float* w, float* h) const
{
    *x = tx;
    *y = ty;
    *w = width;
    *h = height;
}

} // namespace QLMFramework
