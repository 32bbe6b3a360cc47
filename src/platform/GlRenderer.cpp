/*
 * Drawing calls queue vertices on the CPU, and Flush turns the queue into GL draw calls, one a
 * batch, in queue order. Init has to succeed first, and BeginScene has to set the picture
 * rectangle before anything is flushed, since scissoring and reading back are computed from it.
 * Batch keys point into the texture map, so a texture's record must outlive the batches that name
 * it. Uploading moves a texture's colours from the store to the device, after which the store gets
 * alpha back through a callback into this object.
 */
#include "platform/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace QLMPlatform
{

namespace
{

// Logical pixels have their origin at the top left, clip space at the centre with y upwards. On an
// 800 by 600 screen, (400, 150) becomes x = 400 * 2 / 800 - 1 = 0 and y = 1 - 150 * 2 / 600 = 0.5.
const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTexCoord;
uniform vec2 uScreen;
uniform vec2 uTexScale;
out vec4 vColor;
out vec2 vTexCoord;
void main()
{
    gl_Position = vec4(aPosition.x * 2.0 / uScreen.x - 1.0, 1.0 - aPosition.y * 2.0 / uScreen.y, 0.0, 1.0);
    vColor = aColor;
    vTexCoord = aTexCoord * uTexScale;
}
)";

// The discard matters most where blending is off: there a transparent fragment would otherwise
// overwrite the pixel below it. Colour-add sums texel and vertex colour, but alpha is multiplied
// in both modes.
const char* const kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform bool uTextured;
uniform bool uColorAdd;
out vec4 fragColor;
void main()
{
    vec4 texel = uTextured ? texture(uTexture, vTexCoord) : vec4(1.0);
    float alpha = texel.a * vColor.a;
    if (alpha < 1.0 / 255.0)
        discard;
    fragColor = vec4(uColorAdd ? texel.rgb + vColor.rgb : texel.rgb * vColor.rgb, alpha);
}
)";

// Returns 0 on failure with nothing left to delete; on success the caller owns the shader. The
// error pointer is written without a null test, so it must be valid.
GLuint CompileShader(GLenum type, const char* source, std::string* error)
{
    GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    char log[1024] = {};
    glGetShaderInfoLog(shader, sizeof(log), nullptr, log);
    *error = std::string("compiling a shader failed: ") + log;
    glDeleteShader(shader);
    return 0;
}

float Channel(std::uint32_t color, int shift)
{
    return static_cast<float>((color >> shift) & 0xFF) / 255.0f;
}

// Batches further back are not searched for a place: a picture rarely gains from it.
constexpr std::size_t kLookBack = 64;

// How far inside the image's edge texels a smoothed quad must stay to be taken for opaque: more
// than the rounding of coordinates on their way to the sampler.
constexpr float kTexelMargin = 1.0f / 64.0f;

// Every texel outside the image reads transparent, as the padding of a stored texture would.
GLuint MakeSampler(GLint filter)
{
    // A sampler object overrides the filter and wrap settings of the texture bound to its unit, so
    // filtering can change from batch to batch without touching the textures.
    GLuint sampler = 0;
    glGenSamplers(1, &sampler);
    glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER, filter);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glSamplerParameteri(sampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    const GLfloat transparent[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glSamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, transparent);
    return sampler;
}

bool SameRect(const SPixelRect& a, const SPixelRect& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace

SPixelRect FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight)
{
    SPixelRect rect;
    // Besides rejecting empty sizes, this keeps the divisions below from dividing by zero.
    if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return rect;
    // 64-bit products: a desktop times a picture size can pass 2^31 on very large screens.
    const std::int64_t wide = static_cast<std::int64_t>(areaWidth) * pictureHeight;
    const std::int64_t tall = static_cast<std::int64_t>(areaHeight) * pictureWidth;
    // Cross products compare the two shapes without rounding. For an 800 by 600 picture in 1920 by
    // 1080, wide is 1152000 and tall 864000, so the height fills the area, the width is 864000 /
    // 600 = 1440 and x is (1920 - 1440) / 2 = 240.
    if (wide >= tall)
    {
        rect.height = areaHeight;
        rect.width = static_cast<int>(tall / pictureHeight);
    }
    else
    {
        rect.width = areaWidth;
        rect.height = static_cast<int>(wide / pictureWidth);
    }
    rect.x = (areaWidth - rect.width) / 2;
    rect.y = (areaHeight - rect.height) / 2;
    return rect;
}

// Everything that needs a different GL state or primitive type takes part; a field left out would
// let a batch draw some of its primitives with the wrong state.
bool CGlRenderer::SBatchKey::operator==(const SBatchKey& other) const
{
    return texture == other.texture && blend == other.blend && lines == other.lines &&
           linear == other.linear && opaque == other.opaque && SameRect(clip, other.clip);
}

CGlRenderer::CGlRenderer(int width, int height, CTextureStore& textures)
    : m_nWidth(width), m_nHeight(height), m_Store(textures)
{
    m_Clip = {0, 0, width, height};
    // The callback holds this object's address, and the store is held by reference, so the store
    // must outlive the renderer.
    m_Store.SetAlphaReader([this](HTEXTURE tex, std::uint8_t* alpha) { return ReadAlpha(tex, alpha); });
}

CGlRenderer::~CGlRenderer()
{
    // The game's hit tests read alpha after the window is gone too.
    for (const auto& [tex, texture] : m_Textures)
        m_Store.KeepAlpha(tex);
    // The reader stays in place through the KeepAlpha calls above and is removed before the object
    // it points to is gone.
    m_Store.SetAlphaReader({});
    for (const auto& [tex, texture] : m_Textures)
        glDeleteTextures(1, &texture.name);
    // GL ignores the name 0 in these deletes, so they also suit an Init that stopped halfway.
    glDeleteTextures(1, &m_nWhiteTexture);
    glDeleteSamplers(1, &m_nLinearSampler);
    glDeleteSamplers(1, &m_nNearestSampler);
    glDeleteBuffers(1, &m_nVertexBuffer);
    glDeleteVertexArrays(1, &m_nVertexArray);
    glDeleteProgram(m_nProgram);
}

bool CGlRenderer::Init(std::string* error)
{
    GLuint vertex = CompileShader(GL_VERTEX_SHADER, kVertexShader, error);
    if (!vertex)
        return false;
    GLuint fragment = CompileShader(GL_FRAGMENT_SHADER, kFragmentShader, error);
    if (!fragment)
    {
        glDeleteShader(vertex);
        return false;
    }
    m_nProgram = glCreateProgram();
    glAttachShader(m_nProgram, vertex);
    glAttachShader(m_nProgram, fragment);
    glLinkProgram(m_nProgram);
    // An attached shader is merely marked for deletion here and lives on until the program is
    // deleted.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(m_nProgram, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        char log[1024] = {};
        glGetProgramInfoLog(m_nProgram, sizeof(log), nullptr, log);
        *error = std::string("linking the shader failed: ") + log;
        return false;
    }
    // The program and the vertex array bound below stay bound: Flush does not bind them again.
    // Code that binds others in the same context must restore these.
    glUseProgram(m_nProgram);
    // Set once, because the logical size does not change; resizing the window affects the viewport
    // alone.
    glUniform2f(glGetUniformLocation(m_nProgram, "uScreen"), static_cast<float>(m_nWidth),
                static_cast<float>(m_nHeight));
    glUniform1i(glGetUniformLocation(m_nProgram, "uTexture"), 0);
    m_nColorAddLocation = glGetUniformLocation(m_nProgram, "uColorAdd");
    m_nTexturedLocation = glGetUniformLocation(m_nProgram, "uTextured");
    m_nTexScaleLocation = glGetUniformLocation(m_nProgram, "uTexScale");

    glGenVertexArrays(1, &m_nVertexArray);
    glBindVertexArray(m_nVertexArray);
    glGenBuffers(1, &m_nVertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_nVertexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(SGlVertex));
    glEnableVertexAttribArray(0);
    // The attribute remembers the buffer bound at this moment. Flush refills that same buffer
    // name, so the layout need not be set again.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(SGlVertex, x)));
    // ARGB words sit in memory as B, G, R, A bytes, which GL_BGRA reads straight into rgba.
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(SGlVertex, col)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(SGlVertex, tx)));

    // Plain-colour batches keep a texture bound all the same, so no sampler reads nothing.
    const std::uint32_t white = 0xFFFFFFFF;
    glGenTextures(1, &m_nWhiteTexture);
    // Unit 0 stays active from here on, and the later texture binds rely on it.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_nWhiteTexture);
    // With a single level uploaded, the maximum level of 0 makes the texture complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);

    m_nLinearSampler = MakeSampler(GL_LINEAR);
    m_nNearestSampler = MakeSampler(GL_NEAREST);

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    const GLenum status = glGetError();
    if (status != GL_NO_ERROR)
    {
        *error = "OpenGL error " + std::to_string(status) + " while setting up";
        return false;
    }
    return true;
}

void CGlRenderer::BeginScene(int drawableWidth, int drawableHeight)
{
    for (HTEXTURE tex : m_Store.Decoded())
    {
        if (!m_Textures.contains(tex))
            Upload(tex);
    }
    // Batches queued since the last flush are dropped here, not drawn.
    m_nBatchCount = 0;
    m_nBatches = 0;
    m_nOpaqueBatches = 0;
    m_nDrawableWidth = drawableWidth;
    m_nDrawableHeight = drawableHeight;
    m_Picture = FitPicture(drawableWidth, drawableHeight, m_nWidth, m_nHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL counts rows from the bottom. A picture 600 high in a drawable of 601 has y = 0 at the
    // top, so its viewport starts at row 601 - 0 - 600 = 1.
    glViewport(m_Picture.x, m_nDrawableHeight - m_Picture.y - m_Picture.height, m_Picture.width,
               m_Picture.height);
    // glClear obeys the scissor, so it has to be off for the black to reach the bars.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The scissor never leaves the picture, so nothing drawn off-screen spills into the bars.
    glEnable(GL_SCISSOR_TEST);
}

void CGlRenderer::EndScene()
{
    Flush();
    // The totals are copied so that the getters describe a finished picture while the next is
    // being counted. Flushes made midway through the picture are included.
    m_nLastPictureBatches = m_nBatches;
    m_nLastPictureOpaqueBatches = m_nOpaqueBatches;
    // With nothing to present (an offscreen window) the driver would otherwise queue every
    // picture's commands without end.
    glFlush();
}

void CGlRenderer::Clear(std::uint32_t color)
{
    // Earlier primitives must reach the framebuffer first, or they would appear on top of the
    // fill.
    Flush();
    ApplyScissor(m_Clip);
    glClearColor(Channel(color, 16), Channel(color, 8), Channel(color, 0), Channel(color, 24));
    glClear(GL_COLOR_BUFFER_BIT);
}

void CGlRenderer::DrawQuad(const SQuad& quad)
{
    SBox box{quad.v[0].x, quad.v[0].y, quad.v[0].x, quad.v[0].y};
    std::uint32_t alpha = 0;
    for (const SVertex& v : quad.v)
    {
        box.x1 = std::min(box.x1, v.x);
        box.y1 = std::min(box.y1, v.y);
        box.x2 = std::max(box.x2, v.x);
        box.y2 = std::max(box.y2, v.y);
        // The OR is zero just when all four alphas are zero; one visible corner is enough to keep
        // the quad.
        alpha |= v.col >> 24;
    }
    // A quad outside the clip rectangle, or transparent at every corner, colours no pixel: every
    // fragment would be clipped or discarded.
    const SBox clip{static_cast<float>(m_Clip.x), static_cast<float>(m_Clip.y),
                    static_cast<float>(m_Clip.x + m_Clip.width),
                    static_cast<float>(m_Clip.y + m_Clip.height)};
    // Leaving before the lookup also spares an unseen texture its upload and the wait for its
    // decode.
    if (alpha == 0 || !box.Overlaps(clip))
        return;
    SBatchKey key;
    if (quad.tex)
    {
        // Keys may hold this address because an unordered_map keeps its elements in place when it
        // grows.
        auto it = m_Textures.find(quad.tex);
        key.texture = it != m_Textures.end() ? &it->second : Upload(quad.tex);
        // A texture the core knows but cannot show (its image was broken) draws nothing; an
        // unknown handle draws plain colour.
        if (!key.texture && m_Store.Find(quad.tex))
            return;
    }
    // Other blend bits have no effect in Flush; left in, they would split batches for nothing.
    key.blend = quad.blend & (BLEND_COLORADD | BLEND_ALPHABLEND);
    // Filtering means nothing without a texture, so plain quads share one value and can batch
    // together whatever the setting.
    key.linear = key.texture ? m_bLinear : true;
    // The test reads the key's texture, blend and linear, so those must be filled in first.
    key.opaque = CoversOpaquely(quad, key);
    key.clip = m_Clip;
    // Rasterisation may touch the pixel beside an edge; a margin keeps overlap tests safe.
    std::vector<SGlVertex>& vertices =
        BatchFor(key, {box.x1 - 1.0f, box.y1 - 1.0f, box.x2 + 1.0f, box.y2 + 1.0f}).vertices;
    // Vertices run top-left, top-right, bottom-right, bottom-left: two triangles share the diagonal.
    for (int i : {0, 1, 2, 0, 2, 3})
    {
        const SVertex& v = quad.v[i];
        vertices.push_back({v.x, v.y, v.col, v.tx, v.ty});
    }
}

// Blending a fully opaque fragment gives the fragment itself. A texture's fragments are opaque
// wherever they sample the image alone: a nearest sample off the image reads transparent and is
// discarded either way, but smoothing mixes the transparent border into the outer half texel.
bool CGlRenderer::CoversOpaquely(const SQuad& quad, const SBatchKey& key)
{
    // Without this bit Flush adds the source to what is already there, so even an opaque quad
    // depends on the pixels below.
    if (!(key.blend & BLEND_ALPHABLEND))
        return false;
    for (const SVertex& v : quad.v)
    {
        if ((v.col >> 24) != 0xFF)
            return false;
    }
    if (!key.texture)
        return true;
    if (!key.texture->opaque)
        return false;
    if (!key.linear)
        return true;
    // The factors turn game coordinates into image texels. For an image 100 wide stored as 128,
    // scaleX is 1.28 and unitsX is 128, so tx = 0.390625 lands on texel position 50.
    const float unitsX = key.texture->scaleX * static_cast<float>(key.texture->width);
    const float unitsY = key.texture->scaleY * static_cast<float>(key.texture->height);
    // For that width, x must lie between 0.515625 and 99.484375. Testing the corners is enough,
    // since coordinates inside the quad are interpolated between them. A quad showing the image
    // right to its edges fails and is blended.
    const float inside = 0.5f + kTexelMargin;
    for (const SVertex& v : quad.v)
    {
        const float x = v.tx * unitsX, y = v.ty * unitsY;
        if (x < inside || y < inside || x > static_cast<float>(key.texture->width) - inside ||
            y > static_cast<float>(key.texture->height) - inside)
            return false;
    }
    return true;
}

void CGlRenderer::DrawLine(float x1, float y1, float x2, float y2, std::uint32_t color)
{
    SBatchKey key;
    key.lines = true;
    key.clip = m_Clip;
    // The extra pixel on the far sides allows for the half-pixel shift below.
    const SBox box{std::min(x1, x2) - 1.0f, std::min(y1, y2) - 1.0f, std::max(x1, x2) + 2.0f,
                   std::max(y1, y2) + 2.0f};
    // The reference holds until the next BatchFor, which may grow m_Batches and move its elements.
    std::vector<SGlVertex>& vertices = BatchFor(key, box).vertices;
    // Whole-pixel coordinates name pixels; moved to their centres they never fall on the edge
    // between two rows, where the rasteriser may pick either.
    vertices.push_back({x1 + 0.5f, y1 + 0.5f, color, 0.0f, 0.0f});
    vertices.push_back({x2 + 0.5f, y2 + 0.5f, color, 0.0f, 0.0f});
}

CGlRenderer::SBatch& CGlRenderer::BatchFor(const SBatchKey& key, const SBox& box)
{
    // The comparison keeps the unsigned subtraction from wrapping. With 100 batches stop is 36, so
    // indices 99 down to 36 are searched.
    const std::size_t stop = m_nBatchCount > kLookBack ? m_nBatchCount - kLookBack : 0;
    for (std::size_t i = m_nBatchCount; i > stop; --i)
    {
        SBatch& batch = m_Batches[i - 1];
        // The key is compared before the boxes because overlap inside one batch is harmless: its
        // vertices are drawn in the order they were added. With batches A then B, a new primitive
        // of A's kind joins A if it misses B's box, and otherwise opens a third batch.
        if (batch.key == key)
        {
            // The union may cover space where nothing is drawn. That can cost a later primitive
            // its place in an earlier batch, but cannot put it in the wrong order.
            batch.box = {std::min(batch.box.x1, box.x1), std::min(batch.box.y1, box.y1),
                         std::max(batch.box.x2, box.x2), std::max(batch.box.y2, box.y2)};
            return batch;
        }
        // Drawn before it, the primitive would end up under pixels drawn after it.
        if (batch.box.Overlaps(box))
            break;
    }
    if (m_nBatchCount == m_Batches.size())
        m_Batches.emplace_back();
    SBatch& batch = m_Batches[m_nBatchCount++];
    batch.key = key;
    batch.box = box;
    // Clearing keeps the vector's capacity, so a reused slot seldom allocates.
    batch.vertices.clear();
    return batch;
}

void CGlRenderer::SetClipping(int x, int y, int width, int height)
{
    // Queued batches carry their own copy of the clip, so no flush is needed and just later
    // drawing is affected.
    m_Clip = TrimClipping(x, y, width, height, m_nWidth, m_nHeight);
}

void CGlRenderer::SetFiltering(bool linear)
{
    m_bLinear = linear;
}

void CGlRenderer::Flush()
{
    if (m_nBatchCount == 0)
        return;
    m_Stream.clear();
    // The stream must follow batch order, as first below finds each batch by adding up the counts
    // before it.
    for (std::size_t i = 0; i < m_nBatchCount; ++i)
        m_Stream.insert(m_Stream.end(), m_Batches[i].vertices.begin(), m_Batches[i].vertices.end());
    glBindBuffer(GL_ARRAY_BUFFER, m_nVertexBuffer);
    // Respecifying the whole store lets the driver hand out fresh memory instead of waiting for
    // draws that still use the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Stream.size() * sizeof(SGlVertex)),
                 m_Stream.data(), GL_STREAM_DRAW);
    GLint first = 0;
    // Starting with null makes the first batch set its full state. Uploads, alpha reads and Clear
    // change texture bindings or the scissor between flushes, so nothing may be assumed from last
    // time.
    const SBatchKey* last = nullptr;
    for (std::size_t i = 0; i < m_nBatchCount; ++i)
    {
        const SBatch& batch = m_Batches[i];
        const SBatchKey& key = batch.key;
        if (!last || key.texture != last->texture)
        {
            glBindTexture(GL_TEXTURE_2D, key.texture ? key.texture->name : m_nWhiteTexture);
            glUniform1i(m_nTexturedLocation, key.texture ? 1 : 0);
            glUniform2f(m_nTexScaleLocation, key.texture ? key.texture->scaleX : 1.0f,
                        key.texture ? key.texture->scaleY : 1.0f);
        }
        if (!last || key.blend != last->blend)
        {
            // At alpha 0.25, alpha blending gives 0.25 of the source plus 0.75 of the destination;
            // the other mode gives 0.25 of the source plus the whole destination.
            glBlendFunc(GL_SRC_ALPHA, (key.blend & BLEND_ALPHABLEND) ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
            glUniform1i(m_nColorAddLocation, (key.blend & BLEND_COLORADD) ? 1 : 0);
        }
        if (!last || key.opaque != last->opaque)
        {
            if (key.opaque)
                glDisable(GL_BLEND);
            else
                glEnable(GL_BLEND);
        }
        if (!last || key.linear != last->linear)
            glBindSampler(0, key.linear ? m_nLinearSampler : m_nNearestSampler);
        if (!last || !SameRect(key.clip, last->clip))
            ApplyScissor(key.clip);
        const auto count = static_cast<GLsizei>(batch.vertices.size());
        glDrawArrays(key.lines ? GL_LINES : GL_TRIANGLES, first, count);
        first += count;
        ++m_nBatches;
        m_nOpaqueBatches += key.opaque ? 1 : 0;
        last = &key;
    }
    m_nBatchCount = 0;
}

const CGlRenderer::SGlTexture* CGlRenderer::Upload(HTEXTURE tex)
{
    const CTextureStore::STexture* texture = m_Store.Resolve(tex);
    if (!texture || !texture->texels || texture->nImageWidth <= 0 || texture->nImageHeight <= 0)
        return nullptr;
    // The caller must have checked that tex has no entry yet: a second upload would overwrite the
    // GL name and count the bytes twice. The entry is made after the tests above, so a texture
    // without texels leaves none behind.
    SGlTexture& gl = m_Textures[tex];
    glGenTextures(1, &gl.name);
    glBindTexture(GL_TEXTURE_2D, gl.name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.grey = texture->bGrey;
    gl.opaque = texture->bOpaque;
    gl.width = texture->nImageWidth;
    gl.height = texture->nImageHeight;
    if (gl.grey)
    {
        // Sampled as grey, grey, grey and alpha: every filter gives what the four channels would.
        std::vector<std::uint8_t> greyAlpha(texture->ImageTexels() * 2);
        for (std::size_t i = 0; i < texture->ImageTexels(); ++i)
        {
            // In a grey texel the low byte stands for all three colours: 0x80404040 is stored as
            // 0x40, 0x80.
            greyAlpha[i * 2] = static_cast<std::uint8_t>(texture->Texels()[i]);
            greyAlpha[i * 2 + 1] = static_cast<std::uint8_t>(texture->Texels()[i] >> 24);
        }
        // Rows are two bytes a texel without padding. At an alignment of 4, a row 3 texels wide
        // would be read as 8 bytes instead of 6.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RG8, texture->nImageWidth, texture->nImageHeight, 0, GL_RG,
                     GL_UNSIGNED_BYTE, greyAlpha.data());
        const GLint swizzle[4] = {GL_RED, GL_RED, GL_RED, GL_GREEN};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
        gl.bytes = greyAlpha.size();
    }
    else
    {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->nImageWidth, texture->nImageHeight, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, texture->texels.get());
        gl.bytes = texture->ImageTexels() * sizeof(std::uint32_t);
    }
    gl.scaleX = static_cast<float>(texture->nWidth) / static_cast<float>(texture->nImageWidth);
    gl.scaleY = static_cast<float>(texture->nHeight) / static_cast<float>(texture->nImageHeight);
    m_nTextureBytes += gl.bytes;
    // This comes after the last use of the texels, which the upload above reads straight from the
    // store's memory.
    m_Store.DropColors(tex);
    return &gl;
}

// The buffer must hold one byte for each image texel. False means the texture is not on the device
// or is unknown to the store, and alpha is left untouched.
bool CGlRenderer::ReadAlpha(HTEXTURE tex, std::uint8_t* alpha)
{
    auto it = m_Textures.find(tex);
    const CTextureStore::STexture* texture = m_Store.Find(tex);
    if (it == m_Textures.end() || !texture)
        return false;
    const std::size_t channels = it->second.grey ? 2 : 4;
    std::vector<std::uint8_t> texels(texture->ImageTexels() * channels);
    glBindTexture(GL_TEXTURE_2D, it->second.name);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reading a texture back ignores its swizzle, so a grey one arrives as plain grey and alpha
    // pairs. In both layouts alpha is the last channel.
    glGetTexImage(GL_TEXTURE_2D, 0, it->second.grey ? GL_RG : GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    for (std::size_t i = 0; i < texture->ImageTexels(); ++i)
        alpha[i] = texels[i * channels + channels - 1];
    return true;
}

void CGlRenderer::FreeTexture(HTEXTURE tex)
{
    auto it = m_Textures.find(tex);
    if (it == m_Textures.end())
        return;
    // A pending batch still names it, and GL may hand the name out again before the flush.
    for (std::size_t i = 0; i < m_nBatchCount; ++i)
    {
        // One flush draws every batch, so the search can stop at the first match. It has to come
        // before the erase, because Flush reads the name and scale through this pointer.
        if (m_Batches[i].key.texture == &it->second)
        {
            Flush();
            break;
        }
    }
    glDeleteTextures(1, &it->second.name);
    m_nTextureBytes -= it->second.bytes;
    m_Textures.erase(it);
}

std::uint32_t CGlRenderer::ReadPixel(int x, int y)
{
    // This 0 cannot be mistaken for a pixel, as real results have their top byte set to 0xFF.
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || m_Picture.width <= 0)
        return 0;
    Flush();
    // The centre of the logical pixel, so a scaled picture is read inside the pixel, not at its edge.
    const int px = m_Picture.x + static_cast<int>((x + 0.5) * m_Picture.width / m_nWidth);
    // With a height of 600 shown at 1080, y = 1 gives 1.5 * 1080 / 600 = 2.7, so the third drawn
    // row of the picture is read.
    const int py = m_Picture.y + static_cast<int>((y + 0.5) * m_Picture.height / m_nHeight);
    GLuint argb = 0;
    glReadBuffer(GL_BACK);
    glReadPixels(px, m_nDrawableHeight - 1 - py, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &argb);
    // The window has no alpha of its own worth reporting: what is shown is opaque.
    return argb | 0xFF000000u;
}

std::vector<std::uint32_t> CGlRenderer::ReadPicture()
{
    std::vector<std::uint32_t> picture(static_cast<std::size_t>(m_nWidth) *
                                       static_cast<std::size_t>(m_nHeight));
    // Without a visible picture the result keeps its full size, filled with zeros.
    if (m_Picture.width <= 0 || m_Picture.height <= 0)
        return picture;
    Flush();
    std::vector<GLuint> drawn(static_cast<std::size_t>(m_Picture.width) *
                              static_cast<std::size_t>(m_Picture.height));
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(m_Picture.x, m_nDrawableHeight - m_Picture.y - m_Picture.height, m_Picture.width,
                 m_Picture.height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, drawn.data());
    // The drawn rows run bottom first; each logical pixel takes the drawn one under its centre.
    for (int y = 0; y < m_nHeight; ++y)
    {
        // In the same scaling y = 0 falls on drawn row 0 from the top, which is row 1079 of the
        // buffer. The half keeps the scaled value below the height, so the index stays in range.
        const int row = m_Picture.height - 1 - static_cast<int>((y + 0.5) * m_Picture.height / m_nHeight);
        for (int x = 0; x < m_nWidth; ++x)
        {
            const int column = static_cast<int>((x + 0.5) * m_Picture.width / m_nWidth);
            picture[static_cast<std::size_t>(y) * static_cast<std::size_t>(m_nWidth) +
                    static_cast<std::size_t>(x)] =
                drawn[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_Picture.width) +
                      static_cast<std::size_t>(column)] |
                0xFF000000u;
        }
    }
    return picture;
}

void CGlRenderer::ApplyScissor(const SPixelRect& clip)
{
    // Each edge is rounded by itself and the size taken from the difference, so neighbouring clips
    // meet without a gap or overlap. At a scale of 1.8, the clip from 1 to 2 covers 2 to 4 and the
    // one from 2 to 3 covers 4 to 5.
    const int left = ToDrawableX(clip.x), right = ToDrawableX(clip.x + clip.width);
    const int top = ToDrawableY(clip.y), bottom = ToDrawableY(clip.y + clip.height);
    glScissor(left, m_nDrawableHeight - bottom, right - left, bottom - top);
}

int CGlRenderer::ToDrawableX(int x) const
{
    return m_Picture.x + static_cast<int>(std::lround(static_cast<double>(x) * m_Picture.width / m_nWidth));
}

int CGlRenderer::ToDrawableY(int y) const
{
    return m_Picture.y + static_cast<int>(std::lround(static_cast<double>(y) * m_Picture.height / m_nHeight));
}

} // namespace QLMPlatform
