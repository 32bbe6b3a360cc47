#pragma once

#include "platform/Core.h"

#include <cstddef>
#include <cstdint>
#include <string>

class ResDesc;

namespace QLMFramework
{

class ResourceManager;

// Token kinds of the resource script. The keyword kinds are grouped (separators, booleans,
// statements, parameters, constants) and each group is contiguous, so the range tests below work.
enum EScriptToken : int
{
    TOKEN_END,
    TOKEN_NUMBER,
    TOKEN_STRING,

    TOKEN_EQUALS,
    TOKEN_COLON,
    TOKEN_COMMA,
    TOKEN_OPENBLOCK,
    TOKEN_CLOSEBLOCK,

    TOKEN_TRUE,
    TOKEN_FALSE,

    STMT_INCLUDE,
    STMT_RESOURCE,
    STMT_TEXTURE,
    STMT_SOUND,
    STMT_MUSIC,
    STMT_STREAM,
    STMT_TARGET,
    STMT_SPRITE,
    STMT_ANIMATION,
    STMT_FONT,
    STMT_PARTICLE,
    STMT_DISTORTION,
    STMT_STRINGTABLE,

    PARAM_FILENAME,
    PARAM_RESGROUP,
    PARAM_MIPMAP,
    PARAM_AMPLIFY,
    PARAM_SIZE,
    PARAM_ZBUFFER,
    PARAM_TEXTURE,
    PARAM_RECT,
    PARAM_HOTSPOT,
    PARAM_BLENDMODE,
    PARAM_COLOR,
    PARAM_ZORDER,
    PARAM_FLIP,
    PARAM_SCALE,
    PARAM_PROPORTION,
    PARAM_ROTATION,
    PARAM_FRAMES,
    PARAM_FPS,
    PARAM_MODE,
    PARAM_TRACKING,
    PARAM_SPACING,
    PARAM_SPRITE,
    PARAM_MESH,

    CONST_COLORMUL,
    CONST_COLORADD,
    CONST_ALPHABLEND,
    CONST_ALPHAADD,
    CONST_ZWRITE,
    CONST_NOZWRITE,
    CONST_FORWARD,
    CONST_REVERSE,
    CONST_PINGPONG,
    CONST_NOPINGPONG,
    CONST_LOOP,
    CONST_NOLOOP,
    CONST_CIRCLE,
    CONST_RECT,
    CONST_ALPHA,
};

inline bool IsStatementToken(EScriptToken token)
{
    return token >= STMT_INCLUDE && token <= STMT_STRINGTABLE;
}

inline bool IsParameterToken(EScriptToken token)
{
    return token >= PARAM_FILENAME && token <= PARAM_MESH;
}

// Cuts one resource script into tokens and reports problems with the script's name and line in the
// core's log. Keywords match as prefixes of the text, case-sensitively.
class CScriptParser
{
public:
    // Longer token texts are cut to this length (and logged); the rest of the token is skipped.
    static constexpr std::size_t MAX_TOKEN_LENGTH = 127;

    CScriptParser(const std::string& name, const std::string& script);
    ~CScriptParser();
    CScriptParser(const CScriptParser&) = delete;
    CScriptParser& operator=(const CScriptParser&) = delete;

    // Reads the next token and keeps its text.
    EScriptToken GetToken();
    // Moves back to where the current token began, so the next GetToken reads it again.
    void PutBack();

    int TokenAsInt() const;
    float TokenAsFloat() const;
    // True when the text starts with 't' or 'T'.
    bool TokenAsBool() const;
    // Hexadecimal digits, most significant first; reading stops at the first other character.
    std::uint32_t TokenAsHex() const;
    const std::string& TokenAsString() const { return m_sToken; }
    EScriptToken GetTokenKind() const { return m_eToken; }

    int GetLine() const { return m_nLine; }
    const std::string& GetScriptName() const { return m_sName; }
    // "<script>, line <n>: <prefix>'<token>'<suffix>", the token being "<EOF>" when empty.
    void PostError(const char* prefix, const char* suffix) const;

private:
    void SkipBlanksAndComments();
    // Takes characters while the test holds; returns how many were taken.
    template <class TTest> std::size_t TakeWhile(TTest test);

    QLMPlatform::CCore* m_pCore = nullptr;
    std::string m_sName;
    std::string m_sScript;
    std::size_t m_nPos = 0;
    std::size_t m_nTokenStart = 0;
    int m_nLine = 1;
    EScriptToken m_eToken = TOKEN_END;
    std::string m_sToken;
};

// Reads one script into the manager. parent is the including script's parser, or null for the
// script the manager was asked to load.
void ParseResourceScript(ResourceManager* rm, CScriptParser* parent, const std::string& name);

// Steps to the next parameter of a block: false at the block's end ("}", or a statement or the end
// of the text, which is then reported and left for the statement level). With ignore set, the
// current token is first reported as unsupported and skipped with what follows it; ignore is then
// cleared.
bool SkipToNextScriptParameter(CScriptParser* sp, bool& ignore);
// A list of blend or play-mode constants after "blendmode" or "mode", each changing value in turn.
void ParseScriptBlendMode(CScriptParser* sp, int* value, bool isMode);
// The blocks whose only parameters are "filename" and "resgroup".
void ParseScriptFileBlock(ResourceManager* rm, CScriptParser* sp, int list, const std::string& name,
                          const ResDesc* base);
// "Sprite" blocks, and with isAnimation "Animation" blocks.
void ParseScriptSpriteBlock(ResourceManager* rm, CScriptParser* sp, const std::string& name,
                            const ResDesc* base, bool isAnimation);

} // namespace QLMFramework
