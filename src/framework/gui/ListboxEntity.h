#pragma once

#include "framework/gui/GUIEntity.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QLMFramework
{

class CListboxListener;
class CSprite;

// One row of a list box.
struct SListboxItem
{
    int id = 0;
    std::string text;
};

// A list of rows drawn one under the other from the top of the hit rectangle in a resource font,
// with a bar under the selected row; a left click selects the row under the mouse (the list box reads
// no keys). Rows are drawn as they stand, never looked up in the string table.
class CListboxEntity : public CGUIEntity
{
public:
    // The listener is not owned and must outlive the list box. The row height is fixed here from the
    // resource font "Main".
    CListboxEntity(const std::string& name, CListboxListener* listener);
    ~CListboxEntity() override;

    // Only rows that fit wholly inside the rectangle are drawn.
    void Render() override;
    // Press and release both select; only the press tells the listener, which reads the choice
    // with GetSelectedItem.
    void OnLeftButton(bool down) override;

    // An empty text adds nothing.
    void AddItem(const std::string& text, int id);
    // Out-of-range indexes are ignored. Removing the selected row clears the selection; removing a
    // row above it keeps the same row selected.
    void RemoveItemAt(int index);
    // Index of the first matching row, or -1.
    int FindItemById(int id) const;
    // Exact comparison; an empty text gives -1.
    int FindItemByText(const std::string& text) const;
    // The row, owned by the list box, or null for an index outside the rows.
    SListboxItem* GetItemAt(int index) const;
    // Null when nothing (or an index outside the rows) is selected.
    SListboxItem* GetSelectedItem() const { return GetItemAt(m_nSelectedIndex); }
    int GetItemCount() const { return static_cast<int>(m_Items.size()); }
    float GetRowHeight() const { return m_fRowHeight; }
    // The row height stays as it was fixed at construction.
    void SetFontName(const std::string& name) { m_sFontName = name; }

    int m_nSelectedIndex = -1;               // -1 for none
    unsigned m_nFirstVisibleRow = 0;         // the row drawn at the top
    std::uint32_t m_nBarColor = 0x64646464;  // ARGB of the selection bar
    std::uint32_t m_nTextColor = 0xFFFFFFFF; // ARGB of the rows' text

private:
    CListboxListener* m_pListener;
    std::vector<std::unique_ptr<SListboxItem>> m_Items;
    float m_fRowHeight;
    std::unique_ptr<CSprite> m_pBar; // untextured, stretched under the selected row
    std::string m_sFontName = "Main";
};

} // namespace QLMFramework
