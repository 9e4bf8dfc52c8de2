#pragma once
// Builds the reality switch's AR fallback bubble "AR_INTRO_FALLBACK" in the
// system menu's AR group from the global bubble template, with the switch
// button on it. The global templates live here, so the global holder
// installs this as the switch's builder while it exists.

namespace Zorvik {

class ZorvikDynamicReality;

class RealityFallbackBubble {
public:
    // Anchors and place of the bubble in its group (x 0.79998779, not 0.8).
    static constexpr float kX = 0.79998779f;
    static constexpr float kAnchorX = 0.1f;
    static constexpr float kAnchorY = 0.85f;

    static void Build(ZorvikDynamicReality& dr);
};

}  // namespace Zorvik
