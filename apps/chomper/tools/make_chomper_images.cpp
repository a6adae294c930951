// Makes chomper_images.cpp: the maze picture drawn from the tile map and the
// 25 sprite images, checked against their stated facts before they are
// written. Run it from the build (target make_chomper_images) with the output
// path; it writes nothing and names the broken fact when a check fails.
//
// The picture: every wall tile's pixels take their Chebyshev distance d to
// the nearest corridor pixel. Pixels with d <= 2 stay black, so movers (whose
// images reach two pixels into a wall) never touch a line; d = 3 is the
// outer outline and d = 4 the inner one beside it, a deeper blue on its
// upright stretches; a few shaded pixels deep in the thickest walls bring the
// lit pixels to their number. A frame runs round the picture's edge, open at
// the tunnel mouths, whose corridor is drawn from y 106 to 115 so that the
// mouths stay black from y 104 to 117 between the wall lines at y 103 and 118.
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "../chomper_images.h"
#include "../maze_rules.h"
#include "picture_facts.h"

namespace {

using namespace chomper;
namespace facts = chomper::facts;

constexpr int W = kMazeWidth;
constexpr int H = kMazeHeight;
constexpr uint16_t kOuterLine = facts::kShades[0];
constexpr uint16_t kInnerLine = facts::kShades[1];
constexpr uint16_t kDeepShade = facts::kShades[2];
constexpr uint16_t kFrame = facts::kShades[3];
constexpr uint16_t kDeeperShade = facts::kShades[4];
constexpr uint16_t kCornerShade = 0x08D4;
constexpr uint16_t kNoPixel = 0xFFFF;
constexpr int kTargetNonBlack = facts::kPicturePixels - facts::kBlackPixels;

using Picture = std::vector<uint16_t>;

bool tunnel_arm(int column) { return column <= 5 || column >= kColumns - 6; }

// Corridor pixels: the pixels of every tile that is not a wall, with the
// tunnel's arms drawn from y 106 to 115.
std::vector<bool> corridors()
{
    std::vector<bool> open(W * H, false);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const int c = x / kTile, r = y / kTile;
            bool o = !is_wall(masterTileMap, c, r);
            if (tunnel_arm(c) && y >= 98 && y <= 125) o = y >= 106 && y <= 115;
            open[y * W + x] = o;
        }
    }
    return open;
}

std::vector<int> wall_depths(const std::vector<bool>& open)
{
    constexpr int kFar = 12;
    std::vector<int> depth(W * H, 0);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            if (open[y * W + x]) continue;
            int d = kFar;
            for (int dy = -kFar + 1; dy < kFar; ++dy) {
                for (int dx = -kFar + 1; dx < kFar; ++dx) {
                    const int px = x + dx, py = y + dy;
                    if (px < 0 || py < 0 || px >= W || py >= H || !open[py * W + px]) continue;
                    d = std::min(d, std::max(std::abs(dx), std::abs(dy)));
                }
            }
            depth[y * W + x] = d;
        }
    }
    return depth;
}

void draw_frame(Picture& p)
{
    auto set = [&](int x, int y, uint16_t c) { p[y * W + x] = c; };
    for (int y : {0, H - 1}) {
        set(3, y, 0x0001);
        set(4, y, 0x0002);
        set(5, y, kCornerShade);
        for (int x = 6; x <= 190; ++x) set(x, y, kFrame);
        set(191, y, kCornerShade);
        set(192, y, 0x0002);
        set(193, y, 0x0001);
    }
    for (int x : {0, W - 1}) {
        for (int y = 3; y <= H - 4; ++y) {
            if (y < 104 || y > 117) set(x, y, kFrame);
        }
    }
    for (auto [x, y] : {std::pair{1, 2}, {2, 1}, {W - 2, 2}, {W - 3, 1}, {1, H - 3}, {2, H - 2}, {W - 2, H - 3}, {W - 3, H - 2}}) {
        set(x, y, kCornerShade);
    }
}

struct Tally {
    std::map<uint16_t, int> n;
    int non_black() const
    {
        int total = 0;
        for (auto [c, k] : n) total += c == facts::kBlack ? 0 : k;
        return total;
    }
};

Tally tally(const Picture& p)
{
    Tally t;
    for (uint16_t c : p) ++t.n[c];
    return t;
}

// The picture; a shade deep in the thickest walls brings the lit pixels to
// their stated number.
bool draw_picture(Picture& p)
{
    const std::vector<bool> open = corridors();
    const std::vector<int> depth = wall_depths(open);
    p.assign(W * H, facts::kBlack);
    for (int i = 0; i < W * H; ++i) {
        if (depth[i] == 3) p[i] = kOuterLine;
        if (depth[i] == 4) p[i] = kInnerLine;
    }
    // The inner outline's upright stretches take the deep shade.
    for (int i = W; i < W * (H - 1); ++i) {
        const bool across = (i % W > 0 && depth[i - 1] == 4) || (i % W < W - 1 && depth[i + 1] == 4);
        if (depth[i] == 4 && !across) p[i] = kDeepShade;
    }
    for (int y = 97; y <= 98; ++y) {
        for (int x = 91; x <= 104; ++x) p[y * W + x] = facts::kPink;
    }
    draw_frame(p);

    const int frame_pixels = tally(p).n[kFrame];
    int budget = kTargetNonBlack - tally(p).non_black();
    // The deeper shade fills in what is left, staying below the frame.
    if (budget < 0 || budget >= frame_pixels) {
        std::fprintf(stderr, "make_chomper_images: %d lit pixels to fill in\n", budget);
        return false;
    }
    // Solid shade inside the thickest walls, row by row: a filled span
    // replaces a black one, so the record count hardly grows.
    for (int i = 0; i < W * H && budget > 0; ++i) {
        const int x = i % W, y = i / W;
        if (depth[i] < 7 || x == 0 || x == W - 1 || y == 0 || y == H - 1 || p[i] != facts::kBlack) continue;
        p[i] = kDeeperShade;
        --budget;
    }
    if (budget != 0) {
        std::fprintf(stderr, "make_chomper_images: walls too thin for %d more lit pixels\n", budget);
        return false;
    }
    return true;
}

std::vector<uint16_t> pack(const Picture& p)
{
    std::vector<uint16_t> words;
    size_t i = 0;
    while (i < p.size()) {
        size_t j = i;
        while (j < p.size() && p[j] == p[i] && j - i < 0x10000) ++j;
        words.push_back(p[i]);
        words.push_back(static_cast<uint16_t>(j - i - 1));
        i = j;
    }
    // Records of no pixel fill the picture up to its record count, their
    // colours alternating so that no two neighbours are alike.
    const uint16_t fillers[2] = {words[words.size() - 2] == 0x0001 ? uint16_t{0x0002} : uint16_t{0x0001},
                                 words[words.size() - 2] == 0x0000 ? uint16_t{0x0002} : uint16_t{0x0000}};
    for (int k = 0; words.size() < static_cast<size_t>(kMazeWords); ++k) {
        words.push_back(fillers[k % 2]);
        words.push_back(kNoPixel);
    }
    return words;
}

// ---- Sprites ------------------------------------------------------------------------------

using Sprite = std::vector<uint16_t>;

Spot facing(direction d) { return unit_step(d); }

// The player: a yellow disc; the mouth a wedge towards `d`, `half_angle`
// degrees either side (0: closed).
Sprite player(direction d, double half_angle)
{
    constexpr uint16_t kYellow = 0xFFE0;
    Sprite s(kPlayerSide * kPlayerSide, facts::kBlack);
    const Spot f = facing(d);
    for (int y = 0; y < kPlayerSide; ++y) {
        for (int x = 0; x < kPlayerSide; ++x) {
            const int dx = x - 3, dy = y - 3;
            if (dx * dx + dy * dy > 10) continue;
            bool mouth = false;
            if (half_angle > 0 && (dx != 0 || dy != 0)) {
                const double cosine = (dx * f.x + dy * f.y) / std::sqrt(static_cast<double>(dx * dx + dy * dy));
                mouth = cosine >= std::cos(half_angle * 3.14159265358979 / 180.0) - 1e-9;
            }
            s[y * kPlayerSide + x] = mouth ? facts::kBlack : kYellow;
        }
    }
    return s;
}

// A chaser: a dome and a ragged hem in its colour over columns 1..7, two
// white eyes whose blue pupils look towards `d`.
Sprite chaser(uint16_t body, direction d)
{
    constexpr uint16_t kWhite = 0xFFFF;
    constexpr uint16_t kPupil = 0x001F;
    Sprite s(kChaserSide * kChaserSide, facts::kBlack);
    auto set = [&](int x, int y, uint16_t c) { s[y * kChaserSide + x] = c; };
    for (int y = 1; y <= 7; ++y) {
        for (int x = 1; x <= 7; ++x) {
            const bool dome_corner = y == 1 && (x <= 2 || x >= 6);
            const bool hem_gap = y == 7 && (x == 2 || x == 4 || x == 6);
            if (!dome_corner && !hem_gap) set(x, y, body);
        }
    }
    // Each eye is 2 x 2; its pupil is the half towards `d`.
    const Spot f = facing(d);
    for (int eye_x : {2, 5}) {
        for (int y = 3; y <= 4; ++y) {
            for (int x = eye_x; x <= eye_x + 1; ++x) {
                const int across = x - eye_x, down = y - 3;
                const bool pupil = (f.x < 0 && across == 0) || (f.x > 0 && across == 1) || (f.y < 0 && down == 0) ||
                                   (f.y > 0 && down == 1);
                set(x, y, pupil ? kPupil : kWhite);
            }
        }
    }
    return s;
}

struct NamedSprite {
    std::string name;
    Sprite pixels;
    int side;
    uint16_t body;
};

std::vector<NamedSprite> sprites()
{
    constexpr uint16_t kYellow = 0xFFE0;
    std::vector<NamedSprite> all;
    all.push_back({"chomper_closed", player(STOP, 0), kPlayerSide, kYellow});
    constexpr std::pair<direction, const char*> kWays[] = {{LEFT, "L"}, {RIGHT, "R"}, {UP, "U"}, {DOWN, "D"}};
    for (auto [d, n] : kWays) all.push_back({std::string("chomper_") + n + "_1", player(d, 25), kPlayerSide, kYellow});
    for (auto [d, n] : kWays) all.push_back({std::string("chomper_") + n + "_Open", player(d, 50), kPlayerSide, kYellow});
    constexpr std::pair<const char*, uint16_t> kChasers[] = {
        {"scarlo", 0xF800}, {"rosko", 0xFDBF}, {"cyano", 0x07FF}, {"ambro", 0xFDCA}};
    for (auto [name, colour] : kChasers) {
        for (auto [d, n] : kWays) all.push_back({std::string(name) + "_" + n, chaser(colour, d), kChaserSide, colour});
    }
    return all;
}

std::vector<uint8_t> bytes_of(const Sprite& s)
{
    std::vector<uint8_t> b;
    for (uint16_t c : s) {
        b.push_back(static_cast<uint8_t>(c >> 8));
        b.push_back(static_cast<uint8_t>(c));
    }
    return b;
}

template <typename T>
void write_values(std::ofstream& out, const std::vector<T>& values, int per_line, const char* format)
{
    for (size_t i = 0; i < values.size(); ++i) {
        if (i % per_line == 0) out << "\n   ";
        char text[16];
        std::snprintf(text, sizeof text, format, static_cast<unsigned>(values[i]));
        out << ' ' << text << ',';
    }
    out << "\n";
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_chomper_images <chomper_images.cpp>\n");
        return 2;
    }
    Picture picture;
    if (!draw_picture(picture)) return 1;
    const Tally t = tally(picture);
    std::printf("make_chomper_images: %d lit pixels, shades", t.non_black());
    for (uint16_t shade : facts::kShades) std::printf(" 0x%04X:%d", shade, t.n.count(shade) ? t.n.at(shade) : 0);
    std::printf("\n");
    const std::vector<uint16_t> words = pack(picture);
    if (words.size() > static_cast<size_t>(kMazeWords)) {
        std::fprintf(stderr, "make_chomper_images: %zu records, more than 5791\n", words.size() / 2);
        return 1;
    }
    if (std::string broken = facts::check_maze(words.data(), words.size()); !broken.empty()) {
        std::fprintf(stderr, "make_chomper_images: the maze picture breaks a fact: %s\n", broken.c_str());
        return 1;
    }
    const std::vector<NamedSprite> all = sprites();
    for (const NamedSprite& s : all) {
        const std::vector<uint8_t> b = bytes_of(s.pixels);
        if (std::string broken = facts::check_sprite(b.data(), b.size(), s.side, s.body); !broken.empty()) {
            std::fprintf(stderr, "make_chomper_images: %s breaks a fact: %s\n", s.name.c_str(), broken.c_str());
            return 1;
        }
    }

    std::ofstream out(argv[1]);
    out << "// Chomper's maze picture and sprites. Made by tools/make_chomper_images.cpp\n"
           "// from the tile map (target make_chomper_images); do not edit by hand.\n"
           "#include \"chomper_images.h\"\n\n"
           "const uint16_t maze[kMazeWords] = {";
    write_values(out, words, 12, "0x%04X");
    out << "};\n";
    for (const NamedSprite& s : all) {
        out << "\nconst uint8_t " << s.name << "[" << (s.side == kPlayerSide ? "kPlayerBytes" : "kChaserBytes") << "] = {";
        write_values(out, bytes_of(s.pixels), 2 * s.side, "0x%02X");
        out << "};\n";
    }
    return out ? 0 : 1;
}
