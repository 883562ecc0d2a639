#pragma once

class DisplayState;
enum class DisplayId : int;

// The navigation bar: five places, each a normal and a highlighted picture over one page.
// A click makes its page the active one and highlights its own place only.
class Navigation
{
public:
    enum class Place
    {
        Main,
        Statistics,
        Sensors,
        Fuel,
        Settings
    }; // top to bottom

    explicit Navigation(DisplayState& display);

    static int pageOf(Place place);
    static DisplayId normalPicture(Place place);
    static DisplayId highlightedPicture(Place place);

    // A click on the place's normal picture.
    void click(Place place);

private:
    DisplayState& m_display;
};
