#pragma once

#include "platform/Core.h"
#include "platform/Quad.h"

#include <cstdint>
#include <vector>

namespace QLMFramework
{

// A texture rectangle drawn through a grid of nodes whose positions, colours and depths can be
// changed one by one, so the image bends, waves or tints locally; one quad per grid cell.
class CDistortionMesh
{
public:
    enum EReference
    {
        DISP_NODE = 0,    // the node's own grid place
        DISP_TOPLEFT = 1, // the mesh's top-left: absolute node positions
        DISP_CENTER = 2,  // the mesh's centre
    };

    // At least 2 x 2 nodes; a smaller mesh is logged and kept empty, drawing nothing.
    CDistortionMesh(int cols, int rows);
    CDistortionMesh(const CDistortionMesh& other);
    // Copies the nodes and drawing state; each mesh keeps its own core reference.
    CDistortionMesh& operator=(const CDistortionMesh& other);
    ~CDistortionMesh();

    void SetTexture(HTEXTURE texture) { quad.tex = texture; }
    // Lays the nodes out evenly over the rectangle again, dropping every displacement.
    void SetTextureRect(float x, float y, float w, float h);
    void SetBlendMode(int blend) { quad.blend = blend; }
    // Every node back to its grid place with this colour and depth.
    void Clear(std::uint32_t col = 0xFFFFFFFF, float z = 0.5f);

    // Nodes outside the grid are ignored by the setters and read as 0.
    void SetColor(int col, int row, std::uint32_t color);
    void SetZ(int col, int row, float z);
    std::uint32_t GetColor(int col, int row) const;
    float GetZ(int col, int row) const;
    // Any reference other than those above counts as DISP_TOPLEFT.
    void SetDisplacement(int col, int row, float dx, float dy, int ref);
    // Leaves dx and dy alone for a node outside the grid or an unknown reference.
    void GetDisplacement(int col, int row, float* dx, float* dy, int ref) const;

    // The top-left of the undisplaced mesh at (x, y).
    void Render(float x, float y);

    HTEXTURE GetTexture() const { return quad.tex; }
    void GetTextureRect(float* x, float* y, float* w, float* h) const;
    int GetRows() const { return nRows; }
    int GetCols() const { return nCols; }

private:
    bool IsNode(int col, int row) const { return col >= 0 && col < nCols && row >= 0 && row < nRows; }
    SVertex& Node(int col, int row) { return disp_array[static_cast<size_t>(row * nCols + col)]; }
    const SVertex& Node(int col, int row) const { return disp_array[static_cast<size_t>(row * nCols + col)]; }
    // The point a displacement is measured from; false for an unknown reference.
    bool GetReference(int col, int row, int ref, float* rx, float* ry) const;

    QLMPlatform::CCore* pCore = nullptr;
    std::vector<SVertex> disp_array;
    int nRows = 0;
    int nCols = 0;
    float cellw = 0.0f, cellh = 0.0f;
    float tx = 0.0f, ty = 0.0f, width = 0.0f, height = 0.0f;
    SQuad quad;
};

} // namespace QLMFramework
