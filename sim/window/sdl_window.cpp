// The board's window (SDL2): the LCD scaled up, the sixteen RGB LEDs and the
// launchpad's own LEDs beside it, and a legend of the controls. The mouse on
// the LCD is the touch pen; the arrow keys push the joystick (with Shift half
// way); W, A, S, D are the Up, Left, Down and Right buttons and Space the
// joystick's push. Other keys change what the sensors feel: [ and ] the light,
// - and = the air temperature, Ctrl with the arrows the tilt, comma and full
// stop the rotation, 0 lays the board flat and still, X shakes it.
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "window_module.h"

namespace {

constexpr int kMargin = 16;
constexpr int kPanelWidth = 280;
constexpr int kLedSize = 22;
constexpr int kLedGap = 10;

struct Window {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* lcd = nullptr;
    int scale = 2;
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

void render(Window& w)
{
    fill(w, 0, 0, w.width, w.height, kBackground);
    const int lcd_w = static_cast<int>(w.view.lcd_width) * w.scale;
    const int lcd_h = static_cast<int>(w.view.lcd_height) * w.scale;
    fill(w, kMargin - 4, kMargin - 4, lcd_w + 8, lcd_h + 8, kFrame);
    SDL_UpdateTexture(w.lcd, nullptr, w.lcd_copy.data(), static_cast<int>(w.view.lcd_width * 2));
    const SDL_Rect lcd_rect{kMargin, kMargin, lcd_w, lcd_h};
    SDL_RenderCopy(w.renderer, w.lcd, nullptr, &lcd_rect);

    int x = kMargin + lcd_w + 2 * kMargin;
    int y = kMargin;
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
    y += 26;
    static const char* const kLegend[][2] = {
        {"mouse", "touch pen on the LCD"}, {"arrows", "joystick"},     {"Shift+arrows", "joystick half way"},
        {"W A S D", "buttons Up Left"},    {"", "Down Right"},         {"Space", "joystick push"},
        {"[ ]", "light down, up"},         {"- =", "air temperature"}, {"Ctrl+arrows", "tilt the board"},
        {", .", "turn the board"},         {"0", "lay it flat, still"}, {"X", "shake the board"},
        {"Esc", "quit"},
    };
    text(w, x, y, "Controls", kText);
    y += 20;
    for (const auto& line : kLegend) {
        text(w, x, y, line[0], kText);
        text(w, x + 112, y, line[1], kDimText);
        y += 18;
    }
}

} // namespace

extern "C" void* zolka_window_open(uint32_t scale, const char* title, char* message, uint32_t message_size)
{
    // SDL falls back to drivers that need no display server; a window nobody
    // can see is refused unless a video driver is asked for by name.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr &&
        std::getenv("SDL_VIDEODRIVER") == nullptr) {
        std::snprintf(message, message_size, "no display for a window (DISPLAY is not set)");
        return nullptr;
    }
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        std::snprintf(message, message_size, "no display for a window: %s", SDL_GetError());
        return nullptr;
    }
    auto* w = new Window;
    w->scale = static_cast<int>(std::clamp<uint32_t>(scale, 1, 4));
    w->width = kMargin + 320 * w->scale + 2 * kMargin + kPanelWidth;
    w->height = std::max(kMargin * 2 + 240 * w->scale, 600);
    w->window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, w->width, w->height, 0);
    if (w->window != nullptr) w->renderer = SDL_CreateRenderer(w->window, -1, 0);
    if (w->renderer != nullptr) {
        w->lcd = SDL_CreateTexture(w->renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, 320, 240);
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
