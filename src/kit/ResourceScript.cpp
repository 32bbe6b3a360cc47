/*
 * Reads resource scripts and fills the resource manager's lists with descriptors, without making
 * their objects. ParseResourceScript loads the text and walks its statements, ParseStatement reads
 * a block's name and optional base, and a reader for the block's type takes the parameters and
 * hands the finished descriptor to the manager. They share one CScriptParser, whose current token
 * is both what the next step looks at and what error messages quote, so the order of reads
 * matters. Errors are logged and reading picks up again at the next parameter or statement.
 */
#include "kit/ResourceScript.h"

#include "kit/Animation.h"
#include "kit/ResourceManager.h"

#include <climits>
#include <cstdlib>

namespace QLMFramework
{

namespace
{

// Spellings are matched with their case, which is what tells the statement "Sprite" from the
// parameter "sprite".
struct SKeyword
{
    const char* text;
    EScriptToken token;
};

// Scanned in this order; the first keyword the text begins with wins.
const SKeyword kKeywords[] = {
    {"=", TOKEN_EQUALS},
    {":", TOKEN_COLON},
    {",", TOKEN_COMMA},
    {"{", TOKEN_OPENBLOCK},
    {"}", TOKEN_CLOSEBLOCK},
    {"true", TOKEN_TRUE},
    {"false", TOKEN_FALSE},
    {"Include", STMT_INCLUDE},
    {"Resource", STMT_RESOURCE},
    {"Texture", STMT_TEXTURE},
    {"Sound", STMT_SOUND},
    {"Music", STMT_MUSIC},
    {"Stream", STMT_STREAM},
    {"Target", STMT_TARGET},
    {"Sprite", STMT_SPRITE},
    {"Animation", STMT_ANIMATION},
    {"Font", STMT_FONT},
    {"Particle", STMT_PARTICLE},
    {"Distortion", STMT_DISTORTION},
    {"StringTable", STMT_STRINGTABLE},
    {"filename", PARAM_FILENAME},
    {"resgroup", PARAM_RESGROUP},
    {"mipmap", PARAM_MIPMAP},
    {"amplify", PARAM_AMPLIFY},
    {"size", PARAM_SIZE},
    {"zbuffer", PARAM_ZBUFFER},
    {"texture", PARAM_TEXTURE},
    {"rect", PARAM_RECT},
    {"hotspot", PARAM_HOTSPOT},
    {"blendmode", PARAM_BLENDMODE},
    {"color", PARAM_COLOR},
    {"zorder", PARAM_ZORDER},
    {"flip", PARAM_FLIP},
    {"scale", PARAM_SCALE},
    {"proportion", PARAM_PROPORTION},
    {"rotation", PARAM_ROTATION},
    {"frames", PARAM_FRAMES},
    {"fps", PARAM_FPS},
    {"mode", PARAM_MODE},
    {"tracking", PARAM_TRACKING},
    {"spacing", PARAM_SPACING},
    {"sprite", PARAM_SPRITE},
    {"mesh", PARAM_MESH},
    {"COLORMUL", CONST_COLORMUL},
    {"COLORADD", CONST_COLORADD},
    {"ALPHABLEND", CONST_ALPHABLEND},
    {"ALPHAADD", CONST_ALPHAADD},
    {"ZWRITE", CONST_ZWRITE},
    {"NOZWRITE", CONST_NOZWRITE},
    {"FORWARD", CONST_FORWARD},
    {"REVERSE", CONST_REVERSE},
    {"PINGPONG", CONST_PINGPONG},
    {"NOPINGPONG", CONST_NOPINGPONG},
    {"LOOP", CONST_LOOP},
    {"NOLOOP", CONST_NOLOOP},
    {"CIRCLE", CONST_CIRCLE},
    {"RECT", CONST_RECT},
    {"ALPHA", CONST_ALPHA},
};

// Takes a plain char of either sign, which the library's isdigit does not.
bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool IsHexLetter(char c)
{
    return (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool IsNumberChar(char c)
{
    // Dot and minus are taken anywhere in the run. Making sense of the text is left to strtol and
    // strtof, which stop at the first character they cannot use.
    return IsDigit(c) || c == '.' || c == '-';
}

bool EndsBareWord(char c)
{
    // A ';' is not among these, so a comment needs a blank between it and a bare word before it.
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ':' || c == '=' || c == '{' ||
           c == '}';
}

// Changes the blend bits by one constant of a "blendmode" list; false when it is none of them.
bool ApplyBlendConstant(EScriptToken constant, int* value)
{
    // Each constant sets or clears a single flag and leaves the others as they were. The constants
    // come in pairs, so a block can also undo what its base had set: NOZWRITE takes away an
    // inherited ZWRITE.
    switch (constant)
    {
    case CONST_COLORMUL:
        *value &= ~BLEND_COLORADD;
        return true;
    case CONST_COLORADD:
        *value |= BLEND_COLORADD;
        return true;
    case CONST_ALPHABLEND:
        *value |= BLEND_ALPHABLEND;
        return true;
    case CONST_ALPHAADD:
        *value &= ~BLEND_ALPHABLEND;
        return true;
    case CONST_ZWRITE:
        *value |= BLEND_ZWRITE;
        return true;
    case CONST_NOZWRITE:
        *value &= ~BLEND_ZWRITE;
        return true;
    default:
        return false;
    }
}

// Changes the play-mode bits by one constant of a "mode" list; false when it is none of them.
bool ApplyModeConstant(EScriptToken constant, int* value)
{
    // Works like the blend constants, on three independent flags: REVERSE and PINGPONG can both be
    // set, and FORWARD clears only the reverse flag.
    switch (constant)
    {
    case CONST_FORWARD:
        *value &= ~CAnimation::ANIM_REVERSE;
        return true;
    case CONST_REVERSE:
        *value |= CAnimation::ANIM_REVERSE;
        return true;
    case CONST_PINGPONG:
        *value |= CAnimation::ANIM_PINGPONG;
        return true;
    case CONST_NOPINGPONG:
        *value &= ~CAnimation::ANIM_PINGPONG;
        return true;
    case CONST_LOOP:
        *value |= CAnimation::ANIM_LOOP;
        return true;
    case CONST_NOLOOP:
        *value &= ~CAnimation::ANIM_LOOP;
        return true;
    default:
        return false;
    }
}

// Steps over the token written "=" (or ",") and reads the value token after it.
void NextValue(CScriptParser* sp)
{
    // The separator is not checked, so the readers below count on exactly one token standing
    // before each value.
    sp->GetToken();
    sp->GetToken();
}

int ReadInt(CScriptParser* sp)
{
    // For "frames=8" the current token is "frames" on entry; this steps over "=" and stops on "8".
    // The value stays the current token, and the next read goes on behind it.
    NextValue(sp);
    return sp->TokenAsInt();
}

float ReadFloat(CScriptParser* sp)
{
    NextValue(sp);
    return sp->TokenAsFloat();
}

bool ReadBool(CScriptParser* sp)
{
    NextValue(sp);
    return sp->TokenAsBool();
}

std::string ReadName(CScriptParser* sp)
{
    NextValue(sp);
    return sp->TokenAsString();
}

std::uint32_t ReadColor(CScriptParser* sp)
{
    NextValue(sp);
    return sp->TokenAsHex();
}

// Four separate statements keep the reads in script order, which the arguments of a single call
// would not guarantee.
void ReadRect(CScriptParser* sp, float* x, float* y, float* w, float* h)
{
    *x = ReadFloat(sp);
    *y = ReadFloat(sp);
    *w = ReadFloat(sp);
    *h = ReadFloat(sp);
}

// A new descriptor of the block's type, starting from the base's values or the start values.
template <class TDesc> TDesc* NewDescriptor(const std::string& name, const ResDesc* base)
{
    // Nothing owns the descriptor until AddDescriptor takes it, so a block reader must reach that
    // call on every path.
    auto* desc = new TDesc();
    desc->name = name;
    // The cast is unchecked. It holds because ParseStatement looks the base up in the list of the
    // block's own type. Only the group is copied here, as the other fields differ by type and are
    // left to the callers.
    if (const auto* from = static_cast<const TDesc*>(base))
        desc->resgroup = from->resgroup;
    return desc;
}

// Serves the types whose blocks know just a file name and a group. TDesc must be the type kept in
// the given list, since later blocks cast a base found there to it.
template <class TDesc>
void ParseFileBlock(ResourceManager* rm, CScriptParser* sp, int list, const std::string& name,
                    const ResDesc* base)
{
    TDesc* desc = NewDescriptor<TDesc>(name, base);
    // Copied before the block is read, so a filename in the block replaces the inherited one and a
    // block without one keeps it.
    if (base)
        desc->filename = static_cast<const TDesc*>(base)->filename;
    bool ignore = false;
    while (SkipToNextScriptParameter(sp, ignore))
    {
        switch (sp->GetTokenKind())
        {
        case PARAM_FILENAME:
            desc->filename = ReadName(sp);
            break;
        case PARAM_RESGROUP:
            desc->resgroup = ReadInt(sp);
            break;
        default:
            // Nothing is read here. The flag makes the next SkipToNextScriptParameter call log
            // this token and pass over its values.
            ignore = true;
            break;
        }
    }
    // Also reached when the closing brace is missing: the descriptor is then kept with the values
    // read so far.
    rm->AddDescriptor(list, desc);
}

// Skips tokens up to the next statement or the end, which is left to be read again.
void SkipToNextStatement(CScriptParser* sp)
{
    // Reads before it tests, so the token that caused the error is left behind in any case.
    EScriptToken token;
    do
        token = sp->GetToken();
    while (token != TOKEN_END && !IsStatementToken(token));
    // ParseResourceScript reads the same token again and handles it as a normal statement or as
    // the end.
    sp->PutBack();
}

int ListOfStatement(EScriptToken token)
{
    switch (token)
    {
    case STMT_RESOURCE:
        return RES_RESOURCE;
    case STMT_TEXTURE:
        return RES_TEXTURE;
    case STMT_SOUND:
        return RES_EFFECT;
    case STMT_MUSIC:
        return RES_MUSIC;
    case STMT_STREAM:
        return RES_STREAM;
    case STMT_TARGET:
        return RES_TARGET;
    case STMT_SPRITE:
        return RES_SPRITE;
    case STMT_ANIMATION:
        return RES_ANIMATION;
    case STMT_FONT:
        return RES_FONT;
    case STMT_PARTICLE:
        return RES_PARTICLE;
    case STMT_DISTORTION:
        return RES_DISTORT;
    // STMT_STRINGTABLE comes here. Include is dealt with in ParseResourceScript and does not get
    // this far.
    default:
        return RES_STRTABLE;
    }
}

void ParseBlock(ResourceManager* rm, CScriptParser* sp, EScriptToken type, const std::string& name,
                const ResDesc* base)
{
    switch (type)
    {
    case STMT_RESOURCE:
    case STMT_SOUND:
    case STMT_STREAM:
    case STMT_STRINGTABLE:
        // These four differ only in descriptor type, which the list number selects.
        ParseScriptFileBlock(rm, sp, ListOfStatement(type), name, base);
        break;
    case STMT_TEXTURE:
        RTexture::Parse(rm, sp, name, base);
        break;
    case STMT_MUSIC:
        RMusic::Parse(rm, sp, name, base);
        break;
    case STMT_TARGET:
        RTarget::Parse(rm, sp, name, base);
        break;
    case STMT_SPRITE:
        RSprite::Parse(rm, sp, name, base);
        break;
    case STMT_ANIMATION:
        RAnimation::Parse(rm, sp, name, base);
        break;
    case STMT_FONT:
        RFont::Parse(rm, sp, name, base);
        break;
    case STMT_PARTICLE:
        RParticle::Parse(rm, sp, name, base);
        break;
    // STMT_DISTORTION is the statement left for this case.
    default:
        RDistort::Parse(rm, sp, name, base);
        break;
    }
}

// One resource block from its type keyword on; the current token is the type.
void ParseStatement(ResourceManager* rm, CScriptParser* sp, EScriptToken type)
{
    const int list = ListOfStatement(type);
    sp->GetToken();
    const std::string name = sp->TokenAsString();
    // The first declaration wins. Names are compared within one list, so a texture and a sprite
    // may share a name. Resources loaded by an earlier script, or registered from a bare file
    // name, count as well.
    if (rm->FindDescriptor(list, name))
    {
        // Posted before the skipping starts, while the name is still the current token that the
        // message quotes.
        sp->PostError("Resource ", " of the same type already has been defined.");
        SkipToNextStatement(sp);
        return;
    }
    // For "Sprite b : a {" the next token is the colon, then "a" is looked up and the read after
    // it lands on "{". Without a base the first read is already on "{", so both ways meet at the
    // check below.
    const ResDesc* base = nullptr;
    if (sp->GetToken() == TOKEN_COLON)
    {
        sp->GetToken();
        base = rm->FindDescriptor(list, sp->TokenAsString());
        if (!base)
            sp->PostError("Base resource ", " is not defined.");
        // An unknown base is only logged. The block is still read and begins from the type's start
        // values.
        sp->GetToken();
    }
    if (sp->GetTokenKind() != TOKEN_OPENBLOCK)
    {
        sp->PostError("Illegal resource syntax, ", " found; '{' expected.");
        SkipToNextStatement(sp);
        return;
    }
    ParseBlock(rm, sp, type, name, base);
}

} // namespace

CScriptParser::CScriptParser(const std::string& name, const std::string& script)
    : m_pCore(QLMPlatform::CCore::Acquire()), m_sName(name), m_sScript(script)
{
}

// The reference is the parser's own, so PostError can log even after ParseResourceScript has
// released the one it loaded the file with.
CScriptParser::~CScriptParser()
{
    if (m_pCore)
        m_pCore->Release();
}

// Moves past the run of characters that pass the test and gives its length, 0 when the first one
// fails. The end of the text also ends the run.
template <class TTest> std::size_t CScriptParser::TakeWhile(TTest test)
{
    const std::size_t start = m_nPos;
    while (m_nPos < m_sScript.size() && test(m_sScript[m_nPos]))
        ++m_nPos;
    return m_nPos - start;
}

void CScriptParser::SkipBlanksAndComments()
{
    while (m_nPos < m_sScript.size())
    {
        const char c = m_sScript[m_nPos];
        // Only '\n' is counted, so a "\r\n" pair adds one line.
        if (c == '\n')
            ++m_nLine;
        // The comment stops short of its line end, which the next round then counts.
        if (c == ';')
            TakeWhile([](char x) { return x != '\r' && x != '\n'; });
        else if (c == ' ' || c == '\t' || c == '\r' || c == '\n')
            ++m_nPos;
        else
            return;
    }
}

EScriptToken CScriptParser::GetToken()
{
    SkipBlanksAndComments();
    // Taken after the blanks, so reading a token again after PutBack does not count the line ends
    // before it twice.
    m_nTokenStart = m_nPos;
    m_sToken.clear();
    // The token text is empty here, which PostError shows as <EOF>. Further calls give the end
    // again.
    if (m_nPos >= m_sScript.size())
        return m_eToken = TOKEN_END;

    const char first = m_sScript[m_nPos];
    std::size_t textStart = m_nPos;
    if (first == '"')
    {
        // Starts behind the quote, so the token holds the bare text. Blanks, ';' and keywords
        // inside the quotes are plain characters, and there are no escapes.
        textStart = ++m_nPos;
        TakeWhile([](char c) { return c != '"' && c != '\r' && c != '\n'; });
        m_sToken.assign(m_sScript, textStart, m_nPos - textStart);
        // The closing character is stepped over, even a line end (which then goes uncounted).
        if (m_nPos < m_sScript.size())
            ++m_nPos;
        m_eToken = TOKEN_STRING;
    }
    else if (IsNumberChar(first))
    {
        TakeWhile(IsNumberChar);
        m_eToken = TakeWhile(IsHexLetter) ? TOKEN_STRING : TOKEN_NUMBER;
        m_sToken.assign(m_sScript, textStart, m_nPos - textStart);
    }
    else
    {
        // Keywords match as prefixes: a bare "Sprites" gives the keyword "Sprite" and then the
        // word "s", so a name that begins like a keyword needs quotes. A keyword that begins
        // another one must stand later in the table, as "ALPHA" does after "ALPHABLEND" and
        // "ALPHAADD".
        for (const SKeyword& keyword : kKeywords)
        {
            // Near the end of the text compare sees only what is left, so a keyword longer than
            // that simply does not match.
            if (m_sScript.compare(m_nPos, std::char_traits<char>::length(keyword.text), keyword.text) == 0)
            {
                m_sToken = keyword.text;
                m_nPos += m_sToken.size();
                return m_eToken = keyword.token;
            }
        }
        // At least one character is taken, which keeps the reader moving: blanks were skipped
        // above and '=', ':', ',', '{' and '}' have matched as keywords.
        TakeWhile([](char c) { return !EndsBareWord(c); });
        m_sToken.assign(m_sScript, textStart, m_nPos - textStart);
        m_eToken = TOKEN_STRING;
    }
    if (m_sToken.size() > MAX_TOKEN_LENGTH)
    {
        // Only the kept text is shortened. The position is already behind the whole token, so the
        // cut part is not read as another one.
        m_sToken.resize(MAX_TOKEN_LENGTH);
        PostError("Token ", " is too long and was cut.");
    }
    return m_eToken;
}

void CScriptParser::PutBack()
{
    // Moves only the position; the token's text and kind stay current. One token can be put back,
    // as the start of the one before it is not kept.
    m_nPos = m_nTokenStart;
}

int CScriptParser::TokenAsInt() const
{
    // Text without leading digits gives 0, and "1.5" gives 1. Where long is wider than int,
    // 3000000000 arrives whole and the test below brings it to INT_MAX; where it is not, strtol
    // itself stops at that limit.
    const long value = std::strtol(m_sToken.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

float CScriptParser::TokenAsFloat() const
{
    // Text that is no number gives 0. The decimal sign follows the C locale in force.
    return std::strtof(m_sToken.c_str(), nullptr);
}

bool CScriptParser::TokenAsBool() const
{
    // Only the first letter counts: "true" and "Tall" are true, while "1", "yes" and an empty
    // token are false.
    return !m_sToken.empty() && (m_sToken[0] == 't' || m_sToken[0] == 'T');
}

std::uint32_t CScriptParser::TokenAsHex() const
{
    std::uint32_t value = 0;
    for (const char c : m_sToken)
    {
        int digit;
        if (IsDigit(c))
            digit = c - '0';
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else
            break;
        // Each digit moves the earlier ones up four bits: "FF80" goes 15, 255, 4088, 65408. Past
        // eight digits the first ones fall out at the top and the last eight remain.
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return value;
}

void CScriptParser::PostError(const char* prefix, const char* suffix) const
{
    if (!m_pCore)
        return;
    m_pCore->System_Log("%s, line %d: %s'%s'%s", m_sName.c_str(), m_nLine, prefix,
                        m_sToken.empty() ? "<EOF>" : m_sToken.c_str(), suffix);
}

void ParseResourceScript(ResourceManager* rm, CScriptParser* parent, const std::string& name)
{
    // Stops scripts that include each other in a circle, and a second include of the same file:
    // each script is entered in the list before its statements are read.
    if (rm->FindDescriptor(RES_SCRIPT, name))
    {
        if (parent)
            parent->PostError("Script ", " already has been parsed.");
        return;
    }
    QLMPlatform::CCore* core = QLMPlatform::CCore::Acquire();
    if (!core)
        return;
    void* data = core->Resource_Load(name);
    if (!data)
    {
        // The including script's parser reports the failure, so the message carries the name and
        // line of the Include.
        if (parent)
            parent->PostError("Script ", " not found.");
        else
            core->System_Log("Script '%s' not found.", name.c_str());
        core->Release();
        return;
    }
    // The loaded block ends in a spare zero byte, so it reads as one C string.
    const std::string text(static_cast<const char*>(data));
    // The text has been copied, so the loaded block can go before parsing starts. Nested includes
    // then do not keep the blocks of their outer scripts in memory.
    core->Resource_Free(data);
    core->Release();

    auto* script = new RScript();
    script->name = name;
    // Must come after the load, since LoadScript takes this entry as proof that the file was read,
    // and before the parsing, so that an Include of this script is recognised.
    rm->AddDescriptor(RES_SCRIPT, script);

    CScriptParser sp(name, text);
    for (EScriptToken token = sp.GetToken(); token != TOKEN_END; token = sp.GetToken())
    {
        if (token == STMT_INCLUDE)
        {
            sp.GetToken();
            // The included script is read to its end right here, so its resources can serve as
            // bases for the blocks that follow the Include.
            ParseResourceScript(rm, &sp, sp.TokenAsString());
        }
        else if (IsStatementToken(token))
            ParseStatement(rm, &sp, token);
        else
        {
            // A stray word or brace costs everything up to the next statement, but only one
            // message.
            sp.PostError("Unrecognized resource specificator ", ".");
            SkipToNextStatement(&sp);
        }
    }
}

// Moves to the next parameter of a block and returns false when the block is over. The caller
// starts with ignore false and sets it for a token it has no use for; the next call then reports
// that token, skips what belongs to it and clears the flag.
bool SkipToNextScriptParameter(CScriptParser* sp, bool& ignore)
{
    if (ignore)
    {
        ignore = false;
        // Takes the rejected token again, so that it is the current one when PostError quotes it.
        sp->PutBack();
        sp->GetToken();
        sp->PostError("Unsupported resource parameter ", ".");
        EScriptToken token;
        // With "foo = 1, 2" ahead of "color", this passes over "=", "1", "," and "2" and stops at
        // "color", which is put back for the normal read below.
        do
            token = sp->GetToken();
        while (token != TOKEN_END && token != TOKEN_CLOSEBLOCK && !IsParameterToken(token) &&
               !IsStatementToken(token));
        sp->PutBack();
    }
    const EScriptToken token = sp->GetToken();
    if (token == TOKEN_CLOSEBLOCK)
        return false;
    if (token == TOKEN_END || IsStatementToken(token))
    {
        sp->PostError("'}' missed, ", " encountered.");
        // The next statement is left for ParseResourceScript, so a forgotten brace does not cost
        // the block that follows.
        sp->PutBack();
        return false;
    }
    // True does not mean a known parameter, only that the block goes on. The caller's switch
    // decides whether it can use the token.
    return true;
}

// Reads a list such as "=COLORADD,ZWRITE", one separator and one constant in each round. The value
// is changed in place, so flags from the base or the start values stay unless a constant touches
// them.
void ParseScriptBlendMode(CScriptParser* sp, int* value, bool isMode)
{
    for (;;)
    {
        const EScriptToken separator = sp->GetToken();
        if (separator != TOKEN_EQUALS && separator != TOKEN_COMMA)
        {
            // The first token that is no separator belongs to the next parameter or closes the
            // block, so it goes back.
            sp->PutBack();
            return;
        }
        const EScriptToken constant = sp->GetToken();
        // An unknown constant is logged and leaves the value alone, and the rest of the list is
        // still read.
        if (!(isMode ? ApplyModeConstant(constant, value) : ApplyBlendConstant(constant, value)))
            sp->PostError("Unsupported value ", ".");
    }
}

void ParseScriptFileBlock(ResourceManager* rm, CScriptParser* sp, int list, const std::string& name,
                          const ResDesc* base)
{
    // The list picks the template's type, which keeps each list to one descriptor type.
    switch (list)
    {
    case RES_RESOURCE:
        ParseFileBlock<RResource>(rm, sp, list, name, base);
        break;
    case RES_EFFECT:
        ParseFileBlock<REffect>(rm, sp, list, name, base);
        break;
    case RES_STREAM:
        ParseFileBlock<RStream>(rm, sp, list, name, base);
        break;
    default:
        ParseFileBlock<RStringTable>(rm, sp, list, name, base);
        break;
    }
}

// One reader for both block types, as an animation has the values of a sprite and three more. The
// base must be of the same kind as the block, since it is cast accordingly.
void ParseScriptSpriteBlock(ResourceManager* rm, CScriptParser* sp, const std::string& name,
                            const ResDesc* base, bool isAnimation)
{
    RSprite* desc = isAnimation ? NewDescriptor<RAnimation>(name, base) : NewDescriptor<RSprite>(name, base);
    // Null for a plain sprite. The cast down holds because the line above made an RAnimation in
    // this case.
    auto* anim = isAnimation ? static_cast<RAnimation*>(desc) : nullptr;
    if (base)
    {
        desc->sprite = static_cast<const RSprite*>(base)->sprite;
        if (anim)
            anim->anim = static_cast<const RAnimation*>(base)->anim;
    }
    // Refers into the descriptor, so the reads below write straight to it.
    RSprite::SValues& v = desc->sprite;
    bool ignore = false;
    while (SkipToNextScriptParameter(sp, ignore))
    {
        const EScriptToken param = sp->GetTokenKind();
        switch (param)
        {
        case PARAM_TEXTURE:
            // Kept as a name and looked up when the sprite is made, so the texture may be declared
            // later in the script.
            v.texture = ReadName(sp);
            break;
        case PARAM_RECT:
            ReadRect(sp, &v.tx, &v.ty, &v.w, &v.h);
            break;
        case PARAM_HOTSPOT:
            v.hotx = ReadFloat(sp);
            v.hoty = ReadFloat(sp);
            break;
        case PARAM_BLENDMODE:
            ParseScriptBlendMode(sp, &v.blend, false);
            break;
        case PARAM_COLOR:
            v.color = ReadColor(sp);
            break;
        case PARAM_ZORDER:
            v.z = ReadFloat(sp);
            break;
        case PARAM_FLIP:
            v.bXFlip = ReadBool(sp);
            v.bYFlip = ReadBool(sp);
            break;
        case PARAM_RESGROUP:
            desc->resgroup = ReadInt(sp);
            break;
        case PARAM_FRAMES:
        case PARAM_FPS:
        case PARAM_MODE:
            // In a Sprite block these three are reported and skipped like unknown parameters.
            if (!anim)
                ignore = true;
            else if (param == PARAM_FRAMES)
                anim->anim.frames = ReadInt(sp);
            else if (param == PARAM_FPS)
                anim->anim.fps = ReadFloat(sp);
            else
                ParseScriptBlendMode(sp, &anim->anim.mode, true);
            break;
        default:
            ignore = true;
            break;
        }
    }
    // Must be the list that matches the type made above, as later blocks find their base there and
    // cast it.
    rm->AddDescriptor(isAnimation ? RES_ANIMATION : RES_SPRITE, desc);
}

} // namespace QLMFramework

// The block readers of the descriptor types, kept beside the rest of the script reading.
using namespace QLMFramework;

void RTexture::Parse(ResourceManager* rm, CScriptParser* sp, const std::string& name, const ResDesc* base)
{
    auto* desc = NewDescriptor<RTexture>(name, base);
    if (base)
    {
        // Start from the base, so the block needs to name only what differs.
        desc->filename = static_cast<const RTexture*>(base)->filename;
        desc->mipmap = static_cast<const RTexture*>(base)->mipmap;
    }
    bool ignore = false;
    while (SkipToNextScriptParameter(sp, ignore))
    {
        switch (sp->GetTokenKind())
        {
        case PARAM_FILENAME:
            desc->filename = ReadName(sp);
            break;
        case PARAM_RESGROUP:
            desc->resgroup = ReadInt(sp);
            break;
        case PARAM_MIPMAP:
            desc->mipmap = ReadBool(sp);
            break;
        default:
            ignore = true;
            break;
        }
    }
    rm->AddDescriptor(RES_TEXTURE, desc);
}

// Read in full although no music object is made from it, so that a later block can still use it as
// a base.
void RMusic::Parse(ResourceManager* rm, CScriptParser* sp, const std::string& name, const ResDesc* base)
{
    auto* desc = NewDescriptor<RMusic>(name, base);
    if (base)
    {
        desc->filename = static_cast<const RMusic*>(base)->filename;
        // Without a base, or an amplify line in the block, the descriptor's start value of 50
        // stays.
        desc->amplify = static_cast<const RMusic*>(base)->amplify;
    }
    bool ignore = false;
    while (SkipToNextScriptParameter(sp, ignore))
    {
        switch (sp->GetTokenKind())
        {
        case PARAM_FILENAME:
            desc->filename = ReadName(sp);
            break;
        case PARAM_RESGROUP:
            desc->resgroup = ReadInt(sp);
            break;
        case PARAM_AMPLIFY:
            desc->amplify = ReadInt(sp);
            break;
        default:
            ignore = true;
            break;
        }
    }
    rm->AddDescriptor(RES_MUSIC, desc);
}

void RTarget::Parse(ResourceManager* rm, CScriptParser* sp, const std::string& name, const ResDesc* base)
{
    auto* desc = NewDescriptor<RTarget>(name, base);
    if (base)
    {
        desc->width = static_cast<const RTarget*>(base)->width;
        desc->height = static_cast<const RTarget*>(base)->height;
        desc->zbuffer = static_cast<const RTarget*>(base)->zbuffer;
    }
    bool ignore = false;
    while (SkipToNextScriptParameter(sp, ignore))
    {
        switch (sp->GetTokenKind())
        {
        case PARAM_RESGROUP:
            desc->resgroup = ReadInt(sp);
            break;
        case PARAM_SIZE:
            // For "size=640,480" the first read steps over "=" to 640 and the second over "," to
            // 480, so width has to be read first.
            desc->width = ReadInt(sp);
            desc->height = ReadInt(sp);
            break;
        case PARAM_ZBUFFER:
            desc->zbuffer = ReadBool(sp);
            break;
        default:
            ignore = true;
            break;
        }
    }
    rm->AddDescriptor(RES_TARGET, desc);
}

void RSprite::Parse(ResourceManager* rm, CScriptParser* sp, const std::string& name, const ResDesc* base)
{
    ParseScriptSpriteBlock(rm, sp, name, base, false);
}

void RAnimation::Parse(ResourceManager* rm, CScriptParser* sp, const std::string& name, const ResDesc* base)
{
    // The flag selects the RAnimation type, its list and the extra parameters frames, fps and
    // mode.
    ParseScriptSpriteBlock(rm, sp, name, base, true);
}

void RFont::Parse(ResourceManager* rm, CScriptParser* sp, const std::string& name, const ResDesc* base)
{
    auto* desc = NewDescriptor<RFont>(name, base);
    // Takes the font values over in one copy, file name included; the group has already come from
    // NewDescriptor.
    if (base)
        desc->font = static_cast<const RFont*>(base)->font;
    SValues& v = desc->font;
    bool ignore = false;
    while (SkipToNextScriptParameter(sp, ignore))
    {
        switch (sp->GetTokenKind())
        {
        case PARAM_FILENAME:
            v.filename = ReadName(sp);
            break;
        case PARAM_RESGROUP:
            desc->resgroup = ReadInt(sp);
            break;
        case PARAM_MIPMAP:
            v.mipmap = ReadBool(sp);
            break;
        case PARAM_BLENDMODE:
            // False picks the blend constants; a play-mode constant here is logged as unsupported.
            ParseScriptBlendMode(sp, &v.blend, false);
            break;
        case PARAM_COLOR:
            v.color = ReadColor(sp);
            break;
        case PARAM_ZORDER:
            v.z = ReadFloat(sp);
            break;
        case PARAM_SCALE:
            v.scale = ReadFloat(sp);
            break;
        case PARAM_PROPORTION:
            v.proportion = ReadFloat(sp);
            break;
        case PARAM_ROTATION:
            v.rotation = ReadFloat(sp);
            break;
        case PARAM_TRACKING:
            v.tracking = ReadFloat(sp);
            break;
        case PARAM_SPACING:
            v.spacing = ReadFloat(sp);
            break;
        default:
            ignore = true;
            break;
        }
    }
    rm->AddDescriptor(RES_FONT, desc);
}

void RParticle::Parse(ResourceManager* rm, CScriptParser* sp, const std::string& name, const ResDesc* base)
{
    auto* desc = NewDescriptor<RParticle>(name, base);
    if (base)
    {
        desc->filename = static_cast<const RParticle*>(base)->filename;
        desc->spritename = static_cast<const RParticle*>(base)->spritename;
    }
    bool ignore = false;
    while (SkipToNextScriptParameter(sp, ignore))
    {
        switch (sp->GetTokenKind())
        {
        case PARAM_FILENAME:
            desc->filename = ReadName(sp);
            break;
        case PARAM_RESGROUP:
            desc->resgroup = ReadInt(sp);
            break;
        case PARAM_SPRITE:
            // Only the name is stored. RParticle::Make looks it up, so the sprite may be declared
            // after this block.
            desc->spritename = ReadName(sp);
            break;
        default:
            ignore = true;
            break;
        }
    }
    rm->AddDescriptor(RES_PARTICLE, desc);
}

void RDistort::Parse(ResourceManager* rm, CScriptParser* sp, const std::string& name, const ResDesc* base)
{
    auto* desc = NewDescriptor<RDistort>(name, base);
    // Without a base the mesh starts with 2 columns and 2 rows.
    if (base)
        desc->mesh = static_cast<const RDistort*>(base)->mesh;
    SValues& v = desc->mesh;
    bool ignore = false;
    while (SkipToNextScriptParameter(sp, ignore))
    {
        switch (sp->GetTokenKind())
        {
        case PARAM_TEXTURE:
            v.texture = ReadName(sp);
            break;
        case PARAM_RECT:
            ReadRect(sp, &v.tx, &v.ty, &v.w, &v.h);
            break;
        case PARAM_MESH:
            // Columns come first in the script: "mesh=8,4" gives 8 columns and 4 rows.
            v.cols = ReadInt(sp);
            v.rows = ReadInt(sp);
            break;
        case PARAM_BLENDMODE:
            ParseScriptBlendMode(sp, &v.blend, false);
            break;
        case PARAM_COLOR:
            v.color = ReadColor(sp);
            break;
        case PARAM_ZORDER:
            v.z = ReadFloat(sp);
            break;
        case PARAM_RESGROUP:
            desc->resgroup = ReadInt(sp);
            break;
        default:
            ignore = true;
            break;
        }
    }
    rm->AddDescriptor(RES_DISTORT, desc);
}
