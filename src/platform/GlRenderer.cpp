#include "platform/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace QLMPlatform
{

namespace
{

const char* const kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTexCoord;
uniform vec2 uScreen;
out vec4 vColor;
out vec2 vTexCoord;
void main()
{
    gl_Position = vec4(aPosition.x * 2.0 / uScreen.x - 1.0, 1.0 - aPosition.y * 2.0 / uScreen.y, 0.0, 1.0);
    vColor = aColor;
    vTexCoord = aTexCoord;
}
)";

const char* const kFragmentShader = R"(#version 330 core
in vec4 vColor;
in vec2 vTexCoord;
uniform sampler2D uTexture;
uniform bool uColorAdd;
out vec4 fragColor;
void main()
{
    vec4 texel = texture(uTexture, vTexCoord);
    float alpha = texel.a * vColor.a;
    if (alpha < 1.0 / 255.0)
        discard;
    fragColor = vec4(uColorAdd ? texel.rgb + vColor.rgb : texel.rgb * vColor.rgb, alpha);
}
)";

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

} // namespace

SPixelRect FitPicture(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight)
{
    SPixelRect rect;
    if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return rect;
    // 64-bit products: a desktop times a picture size can pass 2^31 on very large screens.
    const std::int64_t wide = static_cast<std::int64_t>(areaWidth) * pictureHeight;
    const std::int64_t tall = static_cast<std::int64_t>(areaHeight) * pictureWidth;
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

CGlRenderer::CGlRenderer(int width, int height) : m_nWidth(width), m_nHeight(height)
{
    m_Clip = {0, 0, width, height};
}

CGlRenderer::~CGlRenderer()
{
    for (const auto& [tex, name] : m_Textures)
        glDeleteTextures(1, &name);
    glDeleteTextures(1, &m_nWhiteTexture);
    glDeleteSamplers(1, &m_nSampler);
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
    glUseProgram(m_nProgram);
    glUniform2f(glGetUniformLocation(m_nProgram, "uScreen"), static_cast<float>(m_nWidth),
                static_cast<float>(m_nHeight));
    glUniform1i(glGetUniformLocation(m_nProgram, "uTexture"), 0);
    m_nColorAddLocation = glGetUniformLocation(m_nProgram, "uColorAdd");

    glGenVertexArrays(1, &m_nVertexArray);
    glBindVertexArray(m_nVertexArray);
    glGenBuffers(1, &m_nVertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_nVertexBuffer);
    const auto stride = static_cast<GLsizei>(sizeof(SGlVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(SGlVertex, x)));
    // ARGB words sit in memory as B, G, R, A bytes, which GL_BGRA reads straight into rgba.
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(SGlVertex, col)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(SGlVertex, tx)));

    // Texture 0 samples this, so one shader serves coloured and textured quads alike.
    const std::uint32_t white = 0xFFFFFFFF;
    glGenTextures(1, &m_nWhiteTexture);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, m_nWhiteTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &white);

    // One sampler for every texture, so switching filtering is a single state change.
    glGenSamplers(1, &m_nSampler);
    glBindSampler(0, m_nSampler);
    SetFiltering(true);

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
    m_Batch.clear();
    m_nDrawableWidth = drawableWidth;
    m_nDrawableHeight = drawableHeight;
    m_Picture = FitPicture(drawableWidth, drawableHeight, m_nWidth, m_nHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(m_Picture.x, m_nDrawableHeight - m_Picture.y - m_Picture.height, m_Picture.width,
               m_Picture.height);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // The scissor never leaves the picture, so nothing drawn off-screen spills into the bars.
    glEnable(GL_SCISSOR_TEST);
    ApplyScissor();
}

void CGlRenderer::Clear(std::uint32_t color)
{
    Flush();
    glClearColor(Channel(color, 16), Channel(color, 8), Channel(color, 0), Channel(color, 24));
    glClear(GL_COLOR_BUFFER_BIT);
}

void CGlRenderer::DrawQuad(const SQuad& quad)
{
    unsigned int texture = m_nWhiteTexture;
    if (quad.tex)
    {
        auto it = m_Textures.find(quad.tex);
        if (it != m_Textures.end())
            texture = it->second;
    }
    StartBatch(false, texture, quad.blend & (BLEND_COLORADD | BLEND_ALPHABLEND));
    // Vertices run top-left, top-right, bottom-right, bottom-left: two triangles share the diagonal.
    for (int i : {0, 1, 2, 0, 2, 3})
    {
        const SVertex& v = quad.v[i];
        m_Batch.push_back({v.x, v.y, v.col, v.tx, v.ty});
    }
}

void CGlRenderer::DrawLine(float x1, float y1, float x2, float y2, std::uint32_t color)
{
    StartBatch(true, m_nWhiteTexture, BLEND_DEFAULT);
    // Whole-pixel coordinates name pixels; moved to their centres they never fall on the edge
    // between two rows, where the rasteriser may pick either.
    m_Batch.push_back({x1 + 0.5f, y1 + 0.5f, color, 0.0f, 0.0f});
    m_Batch.push_back({x2 + 0.5f, y2 + 0.5f, color, 0.0f, 0.0f});
}

void CGlRenderer::SetClipping(int x, int y, int width, int height)
{
    Flush();
    m_Clip = TrimClipping(x, y, width, height, m_nWidth, m_nHeight);
    ApplyScissor();
}

void CGlRenderer::Flush()
{
    if (m_Batch.empty())
        return;
    glBindTexture(GL_TEXTURE_2D, m_nBatchTexture);
    glBlendFunc(GL_SRC_ALPHA, (m_nBatchBlend & BLEND_ALPHABLEND) ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
    glUniform1i(m_nColorAddLocation, (m_nBatchBlend & BLEND_COLORADD) ? 1 : 0);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Batch.size() * sizeof(SGlVertex)), m_Batch.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(m_bBatchLines ? GL_LINES : GL_TRIANGLES, 0, static_cast<GLsizei>(m_Batch.size()));
    m_Batch.clear();
}

void CGlRenderer::UploadTexture(HTEXTURE tex, const CTextureStore::STexture& texture)
{
    if (texture.texels.empty())
        return;
    GLuint& name = m_Textures[tex];
    if (!name)
        glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.nWidth, texture.nHeight, 0, GL_BGRA,
                 GL_UNSIGNED_INT_8_8_8_8_REV, texture.texels.data());
}

void CGlRenderer::FreeTexture(HTEXTURE tex)
{
    auto it = m_Textures.find(tex);
    if (it == m_Textures.end())
        return;
    // A pending batch still names it, and GL may hand the name out again before the flush.
    if (m_nBatchTexture == it->second)
        Flush();
    glDeleteTextures(1, &it->second);
    m_Textures.erase(it);
}

void CGlRenderer::SetFiltering(bool linear)
{
    Flush();
    const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
    glSamplerParameteri(m_nSampler, GL_TEXTURE_MIN_FILTER, filter);
    glSamplerParameteri(m_nSampler, GL_TEXTURE_MAG_FILTER, filter);
}

std::uint32_t CGlRenderer::ReadPixel(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight || m_Picture.width <= 0)
        return 0;
    Flush();
    // The centre of the logical pixel, so a scaled picture is read inside the pixel, not at its edge.
    const int px = m_Picture.x + static_cast<int>((x + 0.5) * m_Picture.width / m_nWidth);
    const int py = m_Picture.y + static_cast<int>((y + 0.5) * m_Picture.height / m_nHeight);
    GLuint argb = 0;
    glReadBuffer(GL_BACK);
    glReadPixels(px, m_nDrawableHeight - 1 - py, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, &argb);
    // The window has no alpha of its own worth reporting: what is shown is opaque.
    return argb | 0xFF000000u;
}

void CGlRenderer::StartBatch(bool lines, unsigned int texture, int blend)
{
    if (lines != m_bBatchLines || texture != m_nBatchTexture || blend != m_nBatchBlend)
    {
        Flush();
        m_bBatchLines = lines;
        m_nBatchTexture = texture;
        m_nBatchBlend = blend;
    }
}

void CGlRenderer::ApplyScissor()
{
    const int left = ToDrawableX(m_Clip.x), right = ToDrawableX(m_Clip.x + m_Clip.width);
    const int top = ToDrawableY(m_Clip.y), bottom = ToDrawableY(m_Clip.y + m_Clip.height);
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
