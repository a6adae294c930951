// The board's window (SDL2): the LCD scaled up, the sixteen RGB LEDs and the
// launchpad's own LEDs beside it, and a legend of the program's controls. The
// mouse on the LCD is the touch pen; the arrow keys push the joystick (with
// Shift half way); W, A, S, D are the Up, Left, Down and Right buttons and
// Space the joystick's push. Other keys change what the sensors feel: [ and ]
// the light, - and = the air temperature, Ctrl with the arrows the tilt, comma
// and full stop the rotation, 0 lays the board flat and still, X shakes it.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "window_module.h"

namespace {

constexpr int kMargin = 16;
constexpr int kPanelWidth = 320;   // a legend line: 13 characters of keys, 27 of what they do
constexpr int kLedSize = 22;
constexpr int kLedGap = 10;
constexpr int kLcdWidth = 320;
constexpr int kLcdHeight = 240;
constexpr int kLegendTop = 300;    // the panel's height above the legend's lines
constexpr int kLegendLine = 18;
// The legend shown when the program names no controls of its own: every key.
constexpr ZolkaLegendLine kEveryKey[] = {
    {"mouse", "touch pen on the LCD"}, {"arrows", "joystick"},     {"Shift+arrows", "joystick half way"},
    {"W A S D", "buttons Up Left"},    {"", "Down Right"},         {"Space", "joystick push"},
    {"[ ]", "light down, up"},         {"- =", "air temperature"}, {"Ctrl+arrows", "tilt the board"},
    {", .", "turn the board"},         {"0", "lay it flat, still"}, {"X", "shake the board"},
};
constexpr ZolkaLegendLine kQuit{"Esc", "close the window"};

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* lcd = nullptr;
    double scale = 2;
    int width = 0;
    int height = 0;
    ZolkaWindowView view{};
    std::vector<uint16_t> lcd_copy;
};

struct Colour {
    uint8_t r, g, b;
};
constexpr Colour kBackground{0x20, 0x22, 0x26};
constexpr Colour kFrame{0x50, 0x54, 0x5a};
constexpr Colour kText{0xd0, 0xd4, 0xda};
constexpr Colour kDimText{0x90, 0x94, 0x9a};

void set_colour(Window& w, Colour c) { SDL_SetRenderDrawColor(w.renderer, c.r, c.g, c.b, 0xFF); }

void fill(Window& w, int x, int y, int width, int height, Colour c)
{
    set_colour(w, c);
    const SDL_Rect r{x, y, width, height};
    SDL_RenderFillRect(w.renderer, &r);
}

void text(Window& w, int x, int y, const char* s, Colour c)
{
    if (w.view.font == nullptr) return;
    set_colour(w, c);
    static std::vector<SDL_Point> points;
    points.clear();
    for (; *s != 0; ++s, x += 8) {
        const unsigned char code = static_cast<unsigned char>(*s);
        if (code < 0x20 || code > 0x7E) continue;
        const unsigned char* glyph = w.view.font[code - 0x20];
        for (int row = 0; row < 16; ++row)
            for (int col = 0; col < 8; ++col)
                if (glyph[row] & (0x80u >> col)) points.push_back({x + col, y + row});
    }
    SDL_RenderDrawPoints(w.renderer, points.data(), static_cast<int>(points.size()));
}

uint8_t channel(uint8_t state) { return state == 2 ? 0xFF : state == 1 ? 0x70 : 0x00; }

// An LED: its colour when lit, a dark body when off.
void led(Window& w, int x, int y, uint8_t r, uint8_t g, uint8_t b)
{
    fill(w, x - 2, y - 2, kLedSize + 4, kLedSize + 4, kFrame);
    const bool lit = (r | g | b) != 0;
    fill(w, x, y, kLedSize, kLedSize, lit ? Colour{r, g, b} : Colour{0x30, 0x30, 0x34});
}

int lcd_pixels(double scale, int pixels) { return static_cast<int>(pixels * scale + 0.5); }
int window_width(double scale) { return kMargin + lcd_pixels(scale, kLcdWidth) + kMargin + kPanelWidth; }
int window_height(double scale, uint32_t legend_lines)
{
    return std::max(2 * kMargin + lcd_pixels(scale, kLcdHeight),
                    kLegendTop + static_cast<int>(legend_lines + 1) * kLegendLine + kMargin);
}

void render(Window& w)
{
    fill(w, 0, 0, w.width, w.height, kBackground);
    const int lcd_w = lcd_pixels(w.scale, static_cast<int>(w.view.lcd_width));
    const int lcd_h = lcd_pixels(w.scale, static_cast<int>(w.view.lcd_height));
    fill(w, kMargin - 4, kMargin - 4, lcd_w + 8, lcd_h + 8, kFrame);
    SDL_UpdateTexture(w.lcd, nullptr, w.lcd_copy.data(), static_cast<int>(w.view.lcd_width * 2));
    const SDL_Rect lcd_rect{kMargin, kMargin, lcd_w, lcd_h};
    SDL_RenderCopy(w.renderer, w.lcd, nullptr, &lcd_rect);

    int x = kMargin + lcd_w + kMargin;
    int y = kMargin;
    if (w.view.title != nullptr) text(w, x, y, w.view.title, kText);
    y += 24;
    text(w, x, y, "RGB LEDs 0-15", kText);
    y += 24;
    for (uint32_t i = 0; i < kWindowRgbLeds; ++i) {
        const int lx = x + static_cast<int>(i % 8) * (kLedSize + kLedGap);
        const int ly = y + static_cast<int>(i / 8) * (kLedSize + kLedGap + 4);
        const uint8_t* c = w.view.rgb_leds[i];
        led(w, lx, ly, channel(c[0]), channel(c[1]), channel(c[2]));
    }
    y += 2 * (kLedSize + kLedGap + 4) + 8;
    text(w, x, y, "LED1", kText);
    text(w, x + 96, y, "LED2", kText);
    y += 20;
    led(w, x + 4, y, w.view.onboard_leds[0] ? 0xFF : 0, 0, 0);
    led(w, x + 100, y, w.view.onboard_leds[1] ? 0xFF : 0, w.view.onboard_leds[2] ? 0xFF : 0,
        w.view.onboard_leds[3] ? 0xFF : 0);
    y += kLedSize + 24;
    char time[40];
    std::snprintf(time, sizeof time, "board time %llu.%03llu s",
                  static_cast<unsigned long long>(w.view.board_ms / 1000),
                  static_cast<unsigned long long>(w.view.board_ms % 1000));
    text(w, x, y, time, kDimText);
    y += 20;
    char reading[64];
    std::snprintf(reading, sizeof reading, "light %.0f lux, air %.1f C", w.view.light_lux, w.view.air_celsius);
    text(w, x, y, reading, kDimText);
    y += 18;
    std::snprintf(reading, sizeof reading, "tilt %.0f %.0f deg, turn %.0f deg/s", w.view.tilt_x_deg,
                  w.view.tilt_y_deg, w.view.rotation_z_dps);
    text(w, x, y, reading, kDimText);
    y = kLegendTop - 20;
    text(w, x, y, "Controls", kText);
    y += 20;
    const bool own = w.view.legend != nullptr && w.view.legend_lines != 0;
    const ZolkaLegendLine* lines = own ? w.view.legend : kEveryKey;
    const uint32_t count = own ? w.view.legend_lines : static_cast<uint32_t>(std::size(kEveryKey));
    for (uint32_t i = 0; i <= count; ++i) {
        const ZolkaLegendLine& line = i < count ? lines[i] : kQuit;
        text(w, x, y, line.keys, kText);
        text(w, x + 104, y, line.what, kDimText);
        y += kLegendLine;
    }
}

// The video drivers that show a window a person can see: the one the
// environment names. SDL would otherwise fall back to drivers that need no
// display server and "open" a window nobody sees.
const char* visible_drivers()
{
    if (std::getenv("WAYLAND_DISPLAY") != nullptr) return "wayland,x11";
    return "x11";
}

// Starts SDL's video on the display the environment names; false (and the
// reason, one line) when there is none or it cannot be opened.
bool start_video(char* message, uint32_t message_size)
{
    const char* display = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    if (std::getenv("SDL_VIDEODRIVER") == nullptr) {
        if (display == nullptr && wayland == nullptr) {
            std::snprintf(message, message_size, "no display for a window (DISPLAY is not set)");
            return false;
        }
        SDL_SetHint(SDL_HINT_VIDEODRIVER, visible_drivers());
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        if (wayland != nullptr) {
            std::snprintf(message, message_size, "no display for a window: WAYLAND_DISPLAY=%s%s%s cannot be opened (%s)",
                          wayland, display != nullptr ? " and DISPLAY=" : "", display != nullptr ? display : "",
                          SDL_GetError());
        } else if (display != nullptr) {
            std::snprintf(message, message_size, "no display for a window: DISPLAY=%s cannot be opened (%s)", display,
                          SDL_GetError());
        } else {
            std::snprintf(message, message_size, "no display for a window: %s", SDL_GetError());
        }
        return false;
    }
    return true;
}

// How the run's windows stand on the screen: each drawn at `scale`, `columns`
// of them to a row, rows from the top.
struct Layout {
    double scale;
    int columns;
};

// The LCD is drawn no smaller than half its size; below that the windows of a
// run share the screen's width by overlapping.
constexpr double kSmallestScale = 0.5;

// The largest scale, at most the one asked for, at which the run's windows fit
// within the screen's usable area: side by side when they can at that scale,
// else in as few rows as fit (three boards on a 1920 x 1080 screen: two rows of
// two places at 1.75 rather than one row at 0.75).
Layout fitting_layout(double asked, ZolkaWindowPlace place, uint32_t legend_lines, const SDL_Rect& usable)
{
    const int count = static_cast<int>(std::max<uint32_t>(place.count, 1));
    for (double scale = asked; scale >= kSmallestScale; scale -= 0.25) {
        for (int rows = 1; rows <= count; ++rows) {
            const int columns = (count + rows - 1) / rows;
            if (window_width(scale) * columns <= usable.w && window_height(scale, legend_lines) * rows <= usable.h) {
                return {scale, columns};
            }
        }
    }
    return {kSmallestScale, count};
}

} // namespace

extern "C" bool zolka_display_usable(char* message, uint32_t message_size)
{
    if (!start_video(message, message_size)) return false;
    SDL_Quit();
    return true;
}

extern "C" void* zolka_window_open(uint32_t scale, ZolkaWindowPlace place, uint32_t legend_lines, const char* title,
                                   char* message, uint32_t message_size)
{
    if (!start_video(message, message_size)) return nullptr;
    SDL_Rect usable{0, 0, 1920, 1080};
    SDL_GetDisplayUsableBounds(0, &usable);
    if (legend_lines == 0) legend_lines = static_cast<uint32_t>(std::size(kEveryKey));
    auto* w = new Window;
    const Layout layout = fitting_layout(std::clamp<uint32_t>(scale, 1, 4), place, legend_lines, usable);
    w->scale = layout.scale;
    w->width = window_width(w->scale);
    w->height = window_height(w->scale, legend_lines);
    // Row by row from the top left; when even the smallest windows do not fit,
    // one row spread over the screen's width, each overlapping the next.
    int x = SDL_WINDOWPOS_UNDEFINED, y = SDL_WINDOWPOS_UNDEFINED;
    if (place.count > 1) {
        const int count = static_cast<int>(place.count), index = static_cast<int>(place.index);
        const int column = index % layout.columns, row = index / layout.columns;
        const int step = w->width * layout.columns <= usable.w ? w->width : (usable.w - w->width) / (count - 1);
        x = usable.x + column * std::max(step, 0);
        y = usable.y + row * w->height;
    }
    w->window = SDL_CreateWindow(title, x, y, w->width, w->height, 0);
    if (w->window != nullptr) w->renderer = SDL_CreateRenderer(w->window, -1, 0);
    if (w->renderer != nullptr) {
        w->lcd = SDL_CreateTexture(w->renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kLcdWidth,
                                   kLcdHeight);
    }
    if (w->lcd == nullptr) {
        std::snprintf(message, message_size, "cannot open a window: %s", SDL_GetError());
        zolka_window_close(w);
        return nullptr;
    }
    return w;
}

extern "C" void zolka_window_update(void* window, const ZolkaWindowView* view, ZolkaWindowInput* input)
{
    Window& w = *static_cast<Window*>(window);
    w.view = *view;
    w.lcd_copy.assign(view->lcd, view->lcd + size_t(view->lcd_width) * view->lcd_height);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) input->quit = true;
        if (event.type != SDL_KEYDOWN) continue;
        const bool ctrl = (event.key.keysym.mod & KMOD_CTRL) != 0;
        switch (event.key.keysym.sym) {
        case SDLK_ESCAPE: input->quit = true; break;
        case SDLK_LEFTBRACKET: --input->light_steps; break;
        case SDLK_RIGHTBRACKET: ++input->light_steps; break;
        case SDLK_MINUS: --input->temperature_steps; break;
        case SDLK_EQUALS: ++input->temperature_steps; break;
        case SDLK_COMMA: --input->rotation_steps; break;
        case SDLK_PERIOD: ++input->rotation_steps; break;
        case SDLK_0: input->level = true; break;
        case SDLK_LEFT: if (ctrl) --input->tilt_x_steps; break;
        case SDLK_RIGHT: if (ctrl) ++input->tilt_x_steps; break;
        case SDLK_UP: if (ctrl) --input->tilt_y_steps; break;
        case SDLK_DOWN: if (ctrl) ++input->tilt_y_steps; break;
        default: break;
        }
    }
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    const bool tilting = keys[SDL_SCANCODE_LCTRL] || keys[SDL_SCANCODE_RCTRL];
    const double deflection = (keys[SDL_SCANCODE_LSHIFT] || keys[SDL_SCANCODE_RSHIFT]) ? 0.5 : 1.0;
    input->joystick_x = tilting ? 0 : deflection * ((keys[SDL_SCANCODE_RIGHT] ? 1 : 0) - (keys[SDL_SCANCODE_LEFT] ? 1 : 0));
    input->joystick_y = tilting ? 0 : deflection * ((keys[SDL_SCANCODE_DOWN] ? 1 : 0) - (keys[SDL_SCANCODE_UP] ? 1 : 0));
    input->buttons[0] = keys[SDL_SCANCODE_W];
    input->buttons[1] = keys[SDL_SCANCODE_D];
    input->buttons[2] = keys[SDL_SCANCODE_S];
    input->buttons[3] = keys[SDL_SCANCODE_A];
    input->buttons[4] = keys[SDL_SCANCODE_SPACE];
    input->shake = keys[SDL_SCANCODE_X];
    int mx = 0, my = 0;
    const Uint32 mouse = SDL_GetMouseState(&mx, &my);
    const double px = double(mx - kMargin) / w.scale, py = double(my - kMargin) / w.scale;
    input->pen_down = (mouse & SDL_BUTTON_LMASK) && px >= 0 && py >= 0 && px < view->lcd_width && py < view->lcd_height;
    input->pen_x = px;
    input->pen_y = py;
    render(w);
    SDL_RenderPresent(w.renderer);
}

extern "C" bool zolka_window_capture(void* window, uint8_t* rgb, uint32_t capacity, uint32_t* width, uint32_t* height)
{
    Window& w = *static_cast<Window*>(window);
    *width = static_cast<uint32_t>(w.width);
    *height = static_cast<uint32_t>(w.height);
    if (capacity < *width * *height * 3) return false;
    render(w);
    const bool ok = SDL_RenderReadPixels(w.renderer, nullptr, SDL_PIXELFORMAT_RGB24, rgb, w.width * 3) == 0;
    SDL_RenderPresent(w.renderer);
    return ok;
}

extern "C" void zolka_window_close(void* window)
{
    auto* w = static_cast<Window*>(window);
    if (w->lcd != nullptr) SDL_DestroyTexture(w->lcd);
    if (w->renderer != nullptr) SDL_DestroyRenderer(w->renderer);
    if (w->window != nullptr) SDL_DestroyWindow(w->window);
    delete w;
    SDL_Quit();
}
