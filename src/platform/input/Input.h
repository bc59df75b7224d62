#pragma once
#include <glm/vec2.hpp>
#include <string>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    glm::vec2 position{0.f};
    glm::vec2 deltaPosition{0.f};
    TouchPhase phase = TouchPhase::Ended;
};

// One raw pointer change in pixels (origin bottom-left, as touch positions are reported).
struct PointerEvent {
    enum class Type { Down, Move, Up, Cancel } type;
    glm::vec2 position{0.f};
};

class Input;

// Feeds raw events into the input state once per frame, just before it is sampled.
class InputSource {
public:
    virtual ~InputSource() = default;
    virtual void Pump(Input& input) = 0;
};

// The first-touch model: at most one touch, driven by the mouse, a touch screen, a script or the
// bot. Events are queued and turned into one phase per frame, so a tap that goes down and up within
// one frame still shows Began in one frame and Ended in the next.
class Input {
public:
    // What game code reads.
    static int touchCount();
    static Touch GetTouch(int index);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static glm::vec2 mousePosition();
    // While something covers the whole screen and answers the finger itself (a full-screen advert,
    // a popup), the game under it must not see the finger: the reads above report no touch. The
    // interface's event system still follows it through the raw reads.
    static void SetCovered(bool covered);
    static bool IsCovered();
    static int rawTouchCount();
    static Touch GetRawTouch(int index);
    // Buttons by name ("Jump" is the space bar).
    static bool GetButton(const std::string& name);
    static bool GetButtonDown(const std::string& name);
    static bool GetButtonUp(const std::string& name);

    // What sources and the front end use.
    void PushPointer(PointerEvent event);
    void PushButton(const std::string& name, bool down);
    void AddSource(InputSource* source);
    void RemoveSource(InputSource* source);
    // Called by the engine at the start of each frame.
    void Sample(int frame);
    void Reset();

private:
    struct Button {
        std::string name;
        bool held = false;
        int downFrame = -1;
        int upFrame = -1;
    };
    struct ButtonEvent {
        std::string name;
        bool down;
    };
    const Button* FindButton(const std::string& name) const;

    std::vector<InputSource*> _sources;
    std::vector<PointerEvent> _queue;
    std::vector<ButtonEvent> _buttonQueue;
    std::vector<Button> _buttons;
    Touch _touch;
    bool _pressed = false;
    bool _hasTouch = false;
    bool _covered = false;
    glm::vec2 _mouse{0.f};
    int _frame = 0;
};

}  // namespace engine
