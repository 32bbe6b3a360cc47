#pragma once

#include "framework/scene/ScreenEntity.h"

namespace QLMFramework
{

class CObject;
class CObjectWatch;

// The small info window of the selected island object over the middle of the resource panel: a
// picture of the object, its name and a short description, chosen once by the object's kind and,
// for a building under construction, by whether the player may build that kind yet.
class CStatusObjectEntity : public CScreenEntity
{
public:
    // Fades in from 0 at (400, 530) and builds its content at once. For an object it has nothing
    // to say about, the window stays empty but still holds the object, so the island screen keeps
    // it (and its delete button) while the object stays selected.
    explicit CStatusObjectEntity(CObject* object);
    ~CStatusObjectEntity() override;

    // Fades out, then dies. A window closed before it ever showed (still at alpha 0, as an empty
    // one is closed in the frame it opens) dies at once: a fade-out from 0 would never end.
    void Close() override;

    // The object shown, which the island screen compares with its selection. None once the object
    // has left the island: the window never keeps the address of an object that is gone.
    CObject* GetObject() const;

private:
    friend class CObjectWatch;

    // The icon, name and description as children; nothing for a kind the window has nothing to
    // say about.
    void BuildContent(CObject& object);

    CObject* m_pObject = nullptr;
    // An invisible child of the object shown: it dies with the object and then tells the window.
    CObjectWatch* m_pWatch = nullptr;
};

} // namespace QLMFramework
