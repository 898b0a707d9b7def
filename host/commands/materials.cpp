/*
 * Turns the text that names a material into an index in the scene's list, and writes the list and
 * its colours back as text. find_material tries the text as a name, then as a colour, then as #K,
 * and the first reading that fits decides. Both colour forms end in colour_choice, which reuses a
 * matching material or appends one, so a lookup can lengthen scene.materials. A reference that
 * fails comes back as a MaterialChoice with ok false and a message. choose_material adds the last
 * step, storing the index as the scene's current one.
 */
#include "commands/materials.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

namespace zel::commands {

namespace {

using host::Material;
using host::Scene;

constexpr const char *colour_forms = "a colour is rgb R G B (each from 0 to 1) or #RRGGBB";
constexpr size_t listed_at_most = 40;  // a message lists no more materials than this

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The views point into `text`, so they last no longer than its characters do. Empty or blank text
// gives an empty list.
std::vector<std::string_view> words(std::string_view text) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && is_space(text[i])) ++i;
        size_t j = i;
        while (j < text.size() && !is_space(text[j])) ++j;
        // After trailing blanks j equals i at the end of the text, and no empty word is added.
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Unlike std::all_of, this is false for empty text, so a lone "#" is refused as malformed before
// it is read as an index.
bool all_of(std::string_view text, bool (*test)(char)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), test);
}

struct Colour {
    float rgb[3];
};

// "#RRGGBB" as a colour, each channel the byte over 255.
std::optional<Colour> hex_colour(std::string_view text) {
    // The length is tested first, so text[0] is not read from an empty view and the loop's indices
    // 1 to 6 all exist.
    if (text.size() != 7 || text[0] != '#') return std::nullopt;
    Colour c{};
    for (int k = 0; k < 3; ++k) {
        const int high = hex_digit(text[size_t(1 + 2 * k)]), low = hex_digit(text[size_t(2 + 2 * k)]);
        if (high < 0 || low < 0) return std::nullopt;
        // In "#336699" the first pair gives 3 * 16 + 3 = 51, and 51 / 255 = 0.2.
        c.rgb[k] = float(double(high * 16 + low) / 255.0);
    }
    return c;
}

// "rgb R G B": false when the text is no rgb colour at all; `error` says what is wrong with
// one that begins with rgb but is not a colour.
bool rgb_colour(std::string_view text, Colour &out, std::string &error) {
    std::vector<std::string_view> w = words(text);
    // `error` stays untouched here, and the caller goes on to read the text as an index.
    if (w.empty() || w[0] != "rgb") return false;
    bool good = w.size() == 4;
    for (size_t k = 1; good && k < 4; ++k) {
        double v = 0;
        const char *end = w[k].data() + w[k].size();
        const auto [stop, ec] = std::from_chars(w[k].data(), end, v);
        // Testing stop against end refuses a number with something after it, such as "0.5x".
        // from_chars also reads "nan" and "inf", which isfinite turns away.
        good = ec == std::errc{} && stop == end && std::isfinite(v) && v >= 0 && v <= 1;
        out.rgb[k - 1] = float(v);
    }
    if (!good) error = "\"" + std::string(text) + "\" is not a colour: rgb takes three numbers from 0 to 1";
    // True means only that the text was meant as an rgb colour. The caller must look at `error`
    // before it uses `out`, which may be partly filled.
    return true;
}

// A material of that colour as a new one gets it; equal to another when all but the name agree.
Material colour_material(const Colour &c) {
    Material m;
    std::copy(c.rgb, c.rgb + 3, m.rgb);
    // substr(1) drops the "#", so rgb 1 0.5 0 is named "colour_ff8000". The name is rounded to
    // bytes, while materials are matched on the floats themselves.
    m.name = "colour_" + colour_hex(m.rgb).substr(1);
    return m;
}

// The floats are compared exactly, with no tolerance. "#336699" and "rgb 0.2 0.4 0.6" still meet
// in one material, because 51/255, 102/255 and 153/255 round to the same floats.
bool same_but_name(const Material &a, const Material &b) {
    auto same = [](const float *x, const float *y, int n) { return std::equal(x, x + n, y); };
    return same(a.rgb, b.rgb, 3) && same(a.amb, b.amb, 3) && same(a.emis, b.emis, 3) && same(a.spec, b.spec, 3) &&
           a.shi == b.shi && a.trans == b.trans;
}

// A material with the right rgb but, say, another shininess does not match, so asking for its
// colour adds a plain one beside it.
MaterialChoice colour_choice(Scene &scene, const Colour &c) {
    Material wanted = colour_material(c);
    MaterialChoice choice;
    choice.ok = true;
    for (size_t i = 0; i < scene.materials.size(); ++i)
        if (same_but_name(scene.materials[i], wanted)) {
            choice.index = uint32_t(i);
            return choice;
        }
    // The size before push_back is the index the new material will have, so it must be read first.
    choice.index = uint32_t(scene.materials.size());
    choice.added = true;
    scene.materials.push_back(std::move(wanted));
    return choice;
}

// Index keeps its default 0, which looks like a real material, so callers must test ok before
// using it.
MaterialChoice refused(std::string message) {
    MaterialChoice choice;
    choice.error = std::move(message);
    return choice;
}

std::string materials_are(const Scene &scene) {
    return scene.materials.empty() ? "the file has no materials"
                                   : "the file's materials are " + material_list_text(scene);
}

}  // namespace

// The order settles references that fit two forms. "#123456" has seven characters and is taken as
// a colour, however many materials there are, while "#12" fails the length test in hex_colour and
// goes on to be an index.
MaterialChoice find_material(Scene &scene, std::string_view reference) {
    for (size_t i = 0; i < scene.materials.size(); ++i)
        if (scene.materials[i].name == reference) {
            MaterialChoice choice;
            choice.ok = true;
            choice.index = uint32_t(i);
            return choice;
        }

    if (std::optional<Colour> c = hex_colour(reference)) return colour_choice(scene, *c);
    Colour rgb{};
    std::string error;
    if (rgb_colour(reference, rgb, error)) {
        if (!error.empty()) return refused(error + "; " + materials_are(scene));
        return colour_choice(scene, rgb);
    }

    if (!reference.empty() && reference[0] == '#') {
        const std::string_view digits = reference.substr(1);
        if (!all_of(digits, [](char ch) { return ch >= '0' && ch <= '9'; }))
            return refused("\"" + std::string(reference) + "\" is neither a material index #K nor a colour #RRGGBB; " +
                           materials_are(scene));
        size_t k = 0;
        // A number too large for size_t sets ec, and so gets the same refusal as an index just
        // past the end.
        const auto [stop, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), k);
        if (ec == std::errc{} && stop == digits.data() + digits.size() && k < scene.materials.size()) {
            MaterialChoice choice;
            choice.ok = true;
            choice.index = uint32_t(k);
            return choice;
        }
        const size_t n = scene.materials.size();
        // With two materials, "#7" gives: no material #7: the file has 2 materials, #0 "skin", #1
        // "grass"; and then the colour forms.
        return refused("no material " + std::string(reference) + ": the file has " + std::to_string(n) +
                       (n == 1 ? " material" : " materials") + (n == 0 ? "" : ", " + material_list_text(scene)) +
                       "; " + colour_forms);
    }
    return refused("no material \"" + std::string(reference) + "\": " + materials_are(scene) + "; " + colour_forms);
}

// A refused reference leaves the current material as it was.
MaterialChoice choose_material(Scene &scene, std::string_view reference) {
    MaterialChoice choice = find_material(scene, reference);
    if (choice.ok) choose_material_index(scene, choice.index);
    return choice;
}

bool choose_material_index(Scene &scene, size_t index) {
    if (index >= scene.materials.size()) return false;
    scene.current_material = uint32_t(index);
    scene.material_chosen = true;
    return true;
}

const Material &current_material(const Scene &scene) {
    // Being static, the default outlives the call, so a reference to it can be returned like one
    // into the list.
    static const Material default_material;
    return scene.current_material < scene.materials.size() ? scene.materials[scene.current_material]
                                                           : default_material;
}

std::string colour_hex(const float rgb[3]) {
    static const char digits[] = "0123456789abcdef";
    std::string text = "#";
    for (int k = 0; k < 3; ++k) {
        // NaN is caught first because std::clamp would hand it through, and lround has no defined
        // result for it. A channel of 0.5 becomes 127.5, which lround takes away from zero to 128,
        // written "80".
        const double v = std::isnan(rgb[k]) ? 0.0 : std::clamp(double(rgb[k]), 0.0, 1.0);
        const int byte = int(std::lround(v * 255.0));
        text += digits[byte / 16];
        text += digits[byte % 16];
    }
    return text;
}

std::string material_list_text(const Scene &scene) {
    if (scene.materials.empty()) return "none";
    std::string text;
    const size_t shown = std::min(scene.materials.size(), listed_at_most);
    for (size_t i = 0; i < shown; ++i) {
        if (i != 0) text += ", ";
        text += "#" + std::to_string(i) + " \"" + scene.materials[i].name + "\"";
    }
    // With 43 materials the text lists #0 to #39 and ends in "and 3 more".
    if (shown < scene.materials.size()) text += " and " + std::to_string(scene.materials.size() - shown) + " more";
    return text;
}

// A surface whose index has no material is left out, so the counts can add up to less than the
// number of surfaces.
std::vector<size_t> surfaces_per_material(Scene &scene) {
    std::vector<size_t> counts(scene.materials.size(), 0);
    scene.for_each_object([&](host::Object *o) {
        for (const host::Surface *s : o->surfaces)
            if (s->material < counts.size()) ++counts[s->material];
    });
    return counts;
}

}  // namespace zel::commands
