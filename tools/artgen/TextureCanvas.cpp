/*
 * Paints art entries with cairo, layer by layer, and packs the results into a texture. PaintPlan
 * and PaintCell hand each cell to LayOn, which has PaintPicture build the entry's whole picture on
 * a scratch canvas and then copies the cell's cut to its place. PaintPicture sends vector layers
 * through DrawLayer, which traces, fills and outlines them, and terrain layers through
 * PaintTerrain, which writes the surface memory directly. Drawing and direct texel access share
 * one surface, so cairo must be flushed before the memory is touched and told afterwards when it
 * was changed. The remaining methods read the finished texels back or write them to a file.
 */
#include "artgen/TextureCanvas.h"

#include "artgen/TerrainPainter.h"

#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>

namespace QLMArtGen
{

namespace
{

constexpr double PI = std::numbers::pi;
// Bundled with the build packages; cairo finds it through fontconfig.
constexpr const char* LABEL_FACE = "DejaVu Sans";
// How much lighter a button looks under the mouse.
constexpr double HOVER_LIGHT = 0.35;
// A turning layer narrower than this, seen edge-on, is not painted.
constexpr double MIN_TURN_WIDTH = 0.05;

double Radians(double degrees)
{
    return degrees * PI / 180.0;
}

// A layer's rectangle in picture pixels. Its centre is the pivot for spin and turn, and its sides
// set the span of gradients.
struct SBox
{
    double x, y, w, h;
    double CentreX() const { return x + w / 2.0; }
    double CentreY() const { return y + h / 2.0; }
};

void SetColour(cairo_t* cr, const SColour& c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// The caller must rule out SPaint::NONE first: whatever is not solid, vertical or horizontal ends
// up as a radial fade.
void SetPaint(cairo_t* cr, const SPaint& paint, const SBox& box)
{
    if (paint.eKind == SPaint::SOLID)
    {
        SetColour(cr, paint.From);
        return;
    }
    cairo_pattern_t* pattern = nullptr;
    if (paint.eKind == SPaint::VERTICAL)
        pattern = cairo_pattern_create_linear(box.x, box.y, box.x, box.y + box.h);
    else if (paint.eKind == SPaint::HORIZONTAL)
        pattern = cairo_pattern_create_linear(box.x, box.y, box.x + box.w, box.y);
    else
    {
        // A unit circle stretched over the box, so an ellipse fades evenly to its rim.
        pattern = cairo_pattern_create_radial(0.0, 0.0, 0.0, 0.0, 0.0, 1.0);
        // A pattern matrix maps drawing coordinates to pattern coordinates, hence the
        // inverse-looking scale, and the translation added last applies first. With x = 10 and w =
        // 40 the centre is 30, so the right edge at 50 becomes (50 - 30) * 2 / 40 = 1, the rim of
        // the unit circle.
        cairo_matrix_t matrix;
        cairo_matrix_init_scale(&matrix, 2.0 / box.w, 2.0 / box.h);
        cairo_matrix_translate(&matrix, -box.CentreX(), -box.CentreY());
        cairo_pattern_set_matrix(pattern, &matrix);
    }
    const SColour& a = paint.From;
    const SColour& b = paint.To;
    cairo_pattern_add_color_stop_rgba(pattern, 0.0, a.r, a.g, a.b, a.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1.0, b.r, b.g, b.b, b.a);
    cairo_set_source(cr, pattern);
    // The context holds its own reference to the pattern, so this drops only the local one.
    cairo_pattern_destroy(pattern);
}

std::string LabelOf(const SDrawOp& op, const SCell& cell)
{
    switch (op.eLabel)
    {
    case SDrawOp::LABEL_NAME:
        return cell.pEntry->sName;
    case SDrawOp::LABEL_FRAME:
        return std::to_string(cell.nFrame);
    case SDrawOp::LABEL_TEXT:
        break;
    }
    return op.sText;
}

// Only leaves a path on the context; DrawLayer fills and strokes it. POLYGON and PATH take their
// points as picture coordinates and ignore the box, which then still serves as pivot and gradient
// span.
void TracePath(cairo_t* cr, const SDrawOp& op, const SBox& box, const std::string& label)
{
    switch (op.eShape)
    {
    case EShape::RECT:
        cairo_rectangle(cr, box.x, box.y, box.w, box.h);
        break;
    case EShape::ROUNDRECT:
    {
        // Corners may not overlap: a 20 x 10 box asking for radius 8 gets min(8, 10, 5) = 5. The
        // four quarter arcs run clockwise, and cairo joins each to the next with the straight
        // side.
        const double r = std::min({op.fRadius, box.w / 2.0, box.h / 2.0});
        const double right = box.x + box.w, bottom = box.y + box.h;
        cairo_new_sub_path(cr);
        cairo_arc(cr, right - r, box.y + r, r, -PI / 2.0, 0.0);
        cairo_arc(cr, right - r, bottom - r, r, 0.0, PI / 2.0);
        cairo_arc(cr, box.x + r, bottom - r, r, PI / 2.0, PI);
        cairo_arc(cr, box.x + r, box.y + r, r, PI, 1.5 * PI);
        cairo_close_path(cr);
        break;
    }
    case EShape::ELLIPSE:
        // The scale must be undone before stroking, or the outline would be thicker along the
        // longer axis. The path survives the restore because cairo does not keep it in the saved
        // state.
        cairo_save(cr);
        cairo_translate(cr, box.CentreX(), box.CentreY());
        cairo_scale(cr, box.w / 2.0, box.h / 2.0);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0.0, 0.0, 1.0, 0.0, 2.0 * PI);
        cairo_restore(cr);
        break;
    case EShape::STAR:
        // Outer tips and inner corners alternate, starting straight up. Five tips give ten points
        // 36 degrees apart: k = 0 at -90 degrees on the rim, k = 1 at -54 degrees at fInner of the
        // radius.
        for (int k = 0; k < 2 * op.nTips; ++k)
        {
            const double a = -PI / 2.0 + k * PI / op.nTips;
            const double r = k % 2 == 0 ? 1.0 : op.fInner;
            const double x = box.CentreX() + box.w / 2.0 * r * std::cos(a);
            const double y = box.CentreY() + box.h / 2.0 * r * std::sin(a);
            if (k == 0)
                cairo_move_to(cr, x, y);
            else
                cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        break;
    case EShape::POLYGON:
        // The first pair is read without a test, so a polygon needs at least one point. An odd
        // value at the end is ignored by the loop.
        cairo_move_to(cr, op.Points[0], op.Points[1]);
        for (std::size_t i = 2; i + 1 < op.Points.size(); i += 2)
            cairo_line_to(cr, op.Points[i], op.Points[i + 1]);
        cairo_close_path(cr);
        break;
    case EShape::PATH:
        for (const SPathStep& step : op.Path)
        {
            // The steps must carry enough values for their command, as nothing is checked here:
            // two for M and L, four for Q, six for C. Any other letter closes the path.
            const std::vector<double>& p = step.Points;
            switch (step.cCommand)
            {
            case 'M':
                cairo_move_to(cr, p[0], p[1]);
                break;
            case 'L':
                cairo_line_to(cr, p[0], p[1]);
                break;
            case 'Q':
            {
                // cairo draws cubics only; a quadratic is the cubic two thirds of the way to its control.
                double x0 = 0.0, y0 = 0.0;
                cairo_get_current_point(cr, &x0, &y0);
                // From (0, 0) with control (3, 6) and end (6, 0) the cubic's controls become (2,
                // 4) and (4, 4).
                cairo_curve_to(cr, x0 + 2.0 / 3.0 * (p[0] - x0), y0 + 2.0 / 3.0 * (p[1] - y0),
                               p[2] + 2.0 / 3.0 * (p[0] - p[2]), p[3] + 2.0 / 3.0 * (p[1] - p[3]), p[2],
                               p[3]);
                break;
            }
            case 'C':
                cairo_curve_to(cr, p[0], p[1], p[2], p[3], p[4], p[5]);
                break;
            default:
                cairo_close_path(cr);
                break;
            }
        }
        break;
    case EShape::TEXT:
    {
        cairo_select_font_face(cr, LABEL_FACE, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
        cairo_set_font_size(cr, op.fFont);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, label.c_str(), &extents);
        // Centres the ink rather than the advance box. With centre 50, width 20 and bearing 2 the
        // pen starts at 38, so the ink covers 40 to 60. Text becomes a path, so it takes fills and
        // outlines like the other shapes.
        cairo_move_to(cr, box.CentreX() - extents.width / 2.0 - extents.x_bearing,
                      box.CentreY() - extents.height / 2.0 - extents.y_bearing);
        cairo_text_path(cr, label.c_str());
        break;
    }
    case EShape::TERRAIN: // painted texel by texel, never traced
        break;
    }
}

// Both ends are inclusive and a negative last frame means no end: 2 to 4 shows in frames 2, 3 and
// 4.
bool ShowsInFrame(const SDrawOp& op, int frame)
{
    return frame >= op.nFirstFrame && (op.nLastFrame < 0 || frame <= op.nLastFrame);
}

void DrawLayer(cairo_t* cr, const SDrawOp& op, const SCell& cell, int width, int height)
{
    const SBox box = op.bHasBox ? SBox{op.fX, op.fY, op.fW, op.fH}
                                : SBox{0.0, 0.0, static_cast<double>(width), static_cast<double>(height)};
    // Seen from the front, a layer on a turning figure slides sideways and narrows towards the
    // figure's edge, and is hidden while it is on the far side.
    double turnShift = 0.0, turnWidth = 1.0;
    if (op.bHasTurn)
    {
        // The frames share one full turn, so the last leads back into the first. With 8 frames and
        // a start angle of 0, frame 1 is at 45 degrees, shifted by 0.71 of the radius and 0.71
        // wide; frames 2 to 6 have a cosine near or below zero and are skipped.
        const double turned = Radians(op.fTurnAngle + 360.0 * cell.nFrame / cell.pEntry->nFrames);
        turnShift = op.fTurnRadius * std::sin(turned);
        turnWidth = std::cos(turned);
        if (turnWidth < MIN_TURN_WIDTH)
            return;
    }
    cairo_save(cr);
    // Transforms apply to the points in reverse order of these calls: centre to the origin,
    // rotate, narrow, then move into place. Narrowing after the rotation keeps it horizontal on
    // the picture whatever the layer's own angle.
    cairo_translate(cr, box.CentreX() + op.fMoveX * cell.nFrame + turnShift,
                    box.CentreY() + op.fMoveY * cell.nFrame);
    cairo_scale(cr, turnWidth, 1.0);
    cairo_rotate(cr, Radians(op.fAngle + op.fSpin * cell.nFrame));
    cairo_translate(cr, -box.CentreX(), -box.CentreY());
    cairo_new_path(cr);
    if (op.bErase)
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    // With the erase operator set, fill and outline both remove what earlier layers painted, in
    // proportion to their alpha; the restore below ends that.
    TracePath(cr, op, box, LabelOf(op, cell));
    if (op.Fill.eKind != SPaint::NONE)
    {
        // cairo fixes a pattern to the transform in force when it is set, so gradients move, turn
        // and narrow with the layer.
        SetPaint(cr, op.Fill, box);
        cairo_fill_preserve(cr);
    }
    if (op.bHasOutline)
    {
        SetColour(cr, op.Outline);
        cairo_set_line_width(cr, op.fLine);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // Only open paths have ends; rounded ones make strokes read as ropes, stalks and hair.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke_preserve(cr);
    }
    // cairo_restore does not bring back the old path. A path left here would be stroked again by
    // DrawTick, which only adds to the current one.
    cairo_new_path(cr);
    cairo_restore(cr);
}

// The "on" look of a check box: a tick drawn over the "off" picture.
void DrawTick(cairo_t* cr, int width, int height)
{
    // On a 32 x 32 picture the green stroke is 4.48 wide and the dark one below it 6.48, which
    // leaves a rim of one pixel on each side.
    const double thick = std::max(2.0, std::min(width, height) * 0.14);
    cairo_move_to(cr, width * 0.22, height * 0.52);
    cairo_line_to(cr, width * 0.42, height * 0.74);
    cairo_line_to(cr, width * 0.80, height * 0.24);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_source_rgb(cr, 0x1F / 255.0, 0x3D / 255.0, 0x0C / 255.0);
    cairo_set_line_width(cr, thick + 2.0);
    cairo_stroke_preserve(cr);
    cairo_set_source_rgb(cr, 0x4C / 255.0, 0xC2 / 255.0, 0x34 / 255.0);
    cairo_set_line_width(cr, thick);
    cairo_stroke(cr);
}

} // namespace

CTextureCanvas::CTextureCanvas(int width, int height)
    : m_pSurface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), m_nWidth(width),
      m_nHeight(height)
{
}

CTextureCanvas::~CTextureCanvas()
{
    cairo_surface_destroy(m_pSurface);
}

void CTextureCanvas::PaintPlan(const STexturePlan& plan)
{
    // The frames of an animation follow each other: one canvas paints them all.
    std::unique_ptr<CTextureCanvas> picture;
    // The scratch canvas is replaced only when the entry size changes. A new surface starts
    // transparent, so only a reused one needs clearing.
    for (const SCell& cell : plan.Cells)
    {
        const SArtEntry& entry = *cell.pEntry;
        if (!picture || picture->m_nWidth != entry.nWidth || picture->m_nHeight != entry.nHeight)
            picture = std::make_unique<CTextureCanvas>(entry.nWidth, entry.nHeight);
        else
            picture->Clear();
        LayOn(cell, *picture);
    }
}

void CTextureCanvas::PaintCell(const SCell& cell)
{
    CTextureCanvas picture(cell.pEntry->nWidth, cell.pEntry->nHeight);
    LayOn(cell, picture);
}

void CTextureCanvas::Clear()
{
    // Pending drawing must reach the memory before it is overwritten, and cairo must learn of the
    // change afterwards. The stride is in bytes and may include padding.
    cairo_surface_flush(m_pSurface);
    std::memset(cairo_image_surface_get_data(m_pSurface), 0,
                static_cast<std::size_t>(cairo_image_surface_get_stride(m_pSurface)) * m_nHeight);
    cairo_surface_mark_dirty(m_pSurface);
}

void CTextureCanvas::LayOn(const SCell& cell, CTextureCanvas& picture)
{
    // The picture is painted whole at the corner of a canvas of its own and the cut laid on here,
    // so its texels come out the same wherever it lies: cairo's sums change in their last bits
    // with the place.
    picture.PaintPicture(cell);
    const SRect& cut = cell.Cut;
    cairo_t* cr = cairo_create(m_pSurface);
    cairo_rectangle(cr, cell.nX, cell.nY, cut.nW, cut.nH);
    cairo_clip(cr);
    // Shifts the picture so the cut's corner meets the cell's: a cut at (5, 3) for a cell at (100,
    // 40) puts the picture's origin at (95, 37). The clip keeps the rest of the picture off
    // neighbouring cells.
    cairo_set_source_surface(cr, picture.m_pSurface, cell.nX - cut.nX, cell.nY - cut.nY);
    cairo_paint(cr);
    cairo_destroy(cr);
}

void CTextureCanvas::PaintPicture(const SCell& cell)
{
    const SArtEntry& entry = *cell.pEntry;
    cairo_t* cr = cairo_create(m_pSurface);
    // Fixed font rendering, so labels come out the same whatever the desktop's settings.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);

    // Keeps layers inside the entry even on a larger canvas. PaintTerrain bypasses cairo and this
    // clip, so it does its own bounding.
    cairo_rectangle(cr, 0.0, 0.0, entry.nWidth, entry.nHeight);
    cairo_clip(cr);
    // List order is paint order: later layers cover or erase earlier ones.
    for (const SDrawOp& op : entry.Draws)
    {
        if ((op.eOnly != EState::ANY && op.eOnly != cell.eState) || !ShowsInFrame(op, cell.nFrame))
            continue;
        if (op.eShape == EShape::TERRAIN)
            PaintTerrain(entry, op);
        else
            DrawLayer(cr, op, cell, entry.nWidth, entry.nHeight);
    }
    // On an opaque texel a channel of 100 becomes 0.35 * 255 + 0.65 * 100, about 154. An entry
    // without bLightHover gets no extra here, but can still differ through layers limited to the
    // hover state.
    if (cell.eState == EState::HOVER && entry.bLightHover)
    {
        // Lightens only what is painted: the alpha stays as it was.
        cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        cairo_set_source_rgba(cr, 1.0, 1.0, 1.0, HOVER_LIGHT);
        cairo_paint(cr);
    }
    else if (cell.eState == EState::ON)
        DrawTick(cr, entry.nWidth, entry.nHeight);
    cairo_destroy(cr);
}

// Uses only the layer's box, origin, seed and map; moves, turns, paints and outlines have no
// effect. Without a map nothing is painted.
void CTextureCanvas::PaintTerrain(const SArtEntry& entry, const SDrawOp& op)
{
    if (!op.pTerrain)
        return;
    const int boxX = op.bHasBox ? static_cast<int>(std::lround(op.fX)) : 0;
    const int boxY = op.bHasBox ? static_cast<int>(std::lround(op.fY)) : 0;
    const int boxW = op.bHasBox ? static_cast<int>(std::lround(op.fW)) : entry.nWidth;
    const int boxH = op.bHasBox ? static_cast<int>(std::lround(op.fH)) : entry.nHeight;
    const int left = std::max(boxX, 0);
    const int top = std::max(boxY, 0);
    // The writes go straight to memory, so the area is cut to the box, the entry and the canvas
    // alike.
    const int right = std::min({boxX + boxW, entry.nWidth, m_nWidth});
    const int bottom = std::min({boxY + boxH, entry.nHeight, m_nHeight});
    if (left >= right || top >= bottom)
        return;
    // Terrain is opaque, so its straight texels are already the premultiplied ones cairo keeps.
    cairo_surface_flush(m_pSurface);
    // cairo counts the stride in bytes, the painter in texels of four bytes.
    const int stride = cairo_image_surface_get_stride(m_pSurface) / 4;
    auto* texels = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(m_pSurface));
    const CTerrainPainter painter(*op.pTerrain, op.nSeed);
    // Skips as much of the island as was cut from the box: with boxX = -10 and origin 200, left is
    // 0 and painting starts at island pixel 210, so the map does not slide.
    painter.Paint(op.nOriginX + left - boxX, op.nOriginY + top - boxY, right - left, bottom - top,
                  texels + static_cast<std::size_t>(top) * stride + left, stride);
    cairo_surface_mark_dirty(m_pSurface);
}

bool CTextureCanvas::WritePng(const std::string& path) const
{
    cairo_surface_flush(m_pSurface);
    // cairo keeps premultiplied texels and writes them out straight, as the game's loader expects.
    return cairo_surface_write_to_png(m_pSurface, path.c_str()) == CAIRO_STATUS_SUCCESS;
}

// The pointer leads into the surface's own memory. Texels are native 32-bit values with alpha in
// the top byte, so shifts work on either byte order.
const std::uint32_t* CTextureCanvas::Row(int y) const
{
    cairo_surface_flush(m_pSurface);
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(m_pSurface) +
                                                  static_cast<std::size_t>(y) *
                                                      cairo_image_surface_get_stride(m_pSurface));
}

bool CTextureCanvas::FindVisibleBox(SRect& box) const
{
    // The starting values lie outside the canvas, so right stays -1 when nothing is visible and
    // box is then left untouched. A single texel at (3, 7) gives {3, 7, 1, 1}.
    int left = m_nWidth, top = m_nHeight, right = -1, bottom = -1;
    for (int y = 0; y < m_nHeight; ++y)
    {
        const std::uint32_t* row = Row(y);
        for (int x = 0; x < m_nWidth; ++x)
            if (row[x] >> 24)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = y;
            }
    }
    if (right < 0)
        return false;
    box = {left, top, right - left + 1, bottom - top + 1};
    return true;
}

// Equal premultiplied channels stay equal when the alpha is divided out.
bool CTextureCanvas::IsGrey() const
{
    // Clear texels are all zero and pass, so an empty canvas counts as grey.
    for (int y = 0; y < m_nHeight; ++y)
    {
        const std::uint32_t* row = Row(y);
        for (int x = 0; x < m_nWidth; ++x)
        {
            const std::uint32_t red = (row[x] >> 16) & 0xFF, green = (row[x] >> 8) & 0xFF,
                                blue = row[x] & 0xFF;
            if (red != green || green != blue)
                return false;
        }
    }
    return true;
}

std::uint32_t CTextureCanvas::Texel(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight)
        return 0;
    const std::uint32_t premultiplied = Row(y)[x];
    const std::uint32_t a = premultiplied >> 24;
    // Clear texels have no colour to recover, and the division below needs a non-zero alpha.
    if (a == 0)
        return 0;
    std::uint32_t argb = a << 24;
    for (int shift : {16, 8, 0})
    {
        const std::uint32_t c = (premultiplied >> shift) & 0xFF;
        // Undoes the premultiplication, with a / 2 added to round to nearest: c = 64 at a = 128
        // gives (16320 + 64) / 128 = 128. The cap keeps a channel from spilling into the next one.
        argb |= std::min<std::uint32_t>(255, (c * 255 + a / 2) / a) << shift;
    }
    return argb;
}

void ReleaseFontCaches()
{
    // cairo goes first because its cached fonts hold fontconfig objects, which must be released
    // before fontconfig shuts down.
    cairo_debug_reset_static_data();
    FcFini();
}

} // namespace QLMArtGen
