#include "framework/app/Engine.h"

int main()
{
    auto* engine = new QLMFramework::CEngine();
    engine->m_sTitle = "Velmorin";
    engine->m_sVersion = "";
    // A game that cannot open its window must not look like it ended normally.
    const bool started = engine->Init();
    if (started)
        engine->Run();
    delete engine;
    return started ? 0 : 1;
}
