#pragma once
// What the reality switch asks of the reality menu that its template
// carries (the menu itself is built of UI bubbles, a layer above).

namespace Zorvik {

class IRealityMenu {
public:
    virtual ~IRealityMenu() = default;

    virtual bool Finished() const = 0;
    virtual void SetFinished(bool finished) = 0;
    // The menu destroys its own object once finished.
    virtual void destroyOnFinish() = 0;
    // False: the node of the reality in use is drawn in the disabled colour.
    virtual void SetDisplayCurrentRealityNode(bool display) = 0;
};

}  // namespace Zorvik
