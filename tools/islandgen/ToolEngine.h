#pragma once

#include "framework/app/Engine.h"

#include <memory>
#include <string>

namespace QLMIslandGen
{

// The game's engine for a build step: on the headless core, without sound, and with every file that
// the engine and the profile code write (settings, logs, the profile file) in a scratch folder that
// goes away with it, so a build never touches the player's own folder.
class CToolEngine
{
public:
    CToolEngine() = default;
    // Shuts the engine down before the scratch folder and the old settings come back.
    ~CToolEngine();
    CToolEngine(const CToolEngine&) = delete;
    CToolEngine& operator=(const CToolEngine&) = delete;

    // False, with the reason, when the scratch folder cannot be made or the engine does not start.
    bool Start(std::string& error);
    // Only after a successful start.
    QLMFramework::CEngine& Engine() { return *m_pEngine; }

private:
    std::string m_sFolder;
    std::string m_sOldUserFolder;
    std::string m_sOldXdg;
    bool m_bHadXdg = false;
    std::unique_ptr<QLMFramework::CEngine> m_pEngine;
};

} // namespace QLMIslandGen
