#include "framework/gui/ListboxEntity.h"

#include "framework/app/Engine.h"
#include "framework/scene/Listeners.h"
#include "kit/Font.h"
#include "kit/ResourceManager.h"
#include "kit/Sprite.h"

#include <algorithm>

namespace QLMFramework
{

namespace
{

// Added to half the font's height; also keeps rows apart when the font is missing.
constexpr float ROW_PADDING = 15.0f;
// Row texts start this far above the top of their row.
constexpr float TEXT_LIFT = 4.0f;
// No listener reads the value; they ask for the selected row instead.
const std::string SELECT_VALUE = "11111";

std::uint32_t WithAlpha(std::uint32_t color, float alpha)
{
    const float byte = std::clamp(static_cast<float>(color >> 24) * alpha, 0.0f, 255.0f);
    return (static_cast<std::uint32_t>(byte) << 24) | (color & 0x00FFFFFFu);
}

CScriptFont* FontOf(const CEntity& entity, const std::string& name)
{
    ResourceManager* resources = entity.m_pEngine ? entity.m_pEngine->m_pResourceManager : nullptr;
    return resources ? resources->GetFont(name) : nullptr;
}

} // namespace

CListboxEntity::CListboxEntity(const std::string& name, CListboxListener* listener)
    : m_pListener(listener), m_pBar(std::make_unique<CSprite>(0, 0.0f, 0.0f, 1.0f, 1.0f))
{
    SetName(name);
    const CScriptFont* font = FontOf(*this, m_sFontName);
    m_fRowHeight = (font ? font->GetHeight() : 0.0f) / 2 + ROW_PADDING;
    m_pBar->SetColor(m_nBarColor);
}

CListboxEntity::~CListboxEntity() = default;

void CListboxEntity::Render()
{
    if (m_Items.empty())
        return;
    CScriptFont* font = FontOf(*this, m_sFontName);
    const float h = m_Rect.y2 - m_Rect.y1, w = m_Rect.x2 - m_Rect.x1, alpha = GetWorldAlpha();
    const float x = GetWorldX(), top = GetWorldY() - h / 2;
    if (font)
        font->SetColor(WithAlpha(m_nTextColor, alpha));
    // Only rows that end above the bottom edge: one ending exactly on it is left out too.
    for (std::size_t i = m_nFirstVisibleRow;
         i < m_Items.size() && h / m_fRowHeight > static_cast<float>(i - m_nFirstVisibleRow + 1); ++i)
    {
        const float rowTop = top + static_cast<float>(i - m_nFirstVisibleRow) * m_fRowHeight;
        if (static_cast<int>(i) == m_nSelectedIndex)
        {
            m_pBar->SetColor(WithAlpha(m_nBarColor, alpha));
            m_pBar->RenderStretch(x - w / 2, rowTop, x + w / 2, rowTop + m_fRowHeight);
        }
        if (font)
            font->Render(x, rowTop - TEXT_LIFT, TEXT_CENTER, m_Items[i]->text);
    }
    if (font)
        font->SetColor(0xFFFFFFFF);
}

void CListboxEntity::OnLeftButton(bool down)
{
    if (m_pEngine)
    {
        const float row =
            (m_pEngine->m_fMouseY - m_Rect.y1) / m_fRowHeight + static_cast<float>(m_nFirstVisibleRow);
        if (row >= 0.0f && row < static_cast<float>(m_Items.size()))
            m_nSelectedIndex = static_cast<int>(row);
    }
    if (down && m_pListener)
        m_pListener->OnListboxSelect(m_sName, SELECT_VALUE);
}

void CListboxEntity::AddItem(const std::string& text, int id)
{
    if (text.empty())
        return;
    auto item = std::make_unique<SListboxItem>();
    item->id = id;
    item->text = text;
    m_Items.push_back(std::move(item));
}

// The selection moves up with its row: left alone it would slide onto the next row, and a list
// emptied from the top would keep an index past its end.
void CListboxEntity::RemoveItemAt(int index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    m_Items.erase(m_Items.begin() + index);
    if (index == m_nSelectedIndex)
        m_nSelectedIndex = -1;
    else if (index < m_nSelectedIndex)
        --m_nSelectedIndex;
}

int CListboxEntity::FindItemById(int id) const
{
    for (std::size_t i = 0; i < m_Items.size(); ++i)
    {
        if (m_Items[i]->id == id)
            return static_cast<int>(i);
    }
    return -1;
}

int CListboxEntity::FindItemByText(const std::string& text) const
{
    if (text.empty())
        return -1;
    for (std::size_t i = 0; i < m_Items.size(); ++i)
    {
        if (m_Items[i]->text == text)
            return static_cast<int>(i);
    }
    return -1;
}

SListboxItem* CListboxEntity::GetItemAt(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return m_Items[static_cast<std::size_t>(index)].get();
}

} // namespace QLMFramework
