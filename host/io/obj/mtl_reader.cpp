/*
 * Fills a map of named material entries from the text of a Wavefront material library. The parser
 * goes line by line: newmtl chooses the current entry, and the statements after it change that
 * entry until the next newmtl. A statement that cannot be read leaves a warning and the values as
 * they were, and parsing goes on. The map is the caller's and may hold entries already, which stay
 * as they are.
 */
#include "io/obj/mtl_reader.h"

#include "io/text/text_lines.h"


namespace zel::host::io {
namespace {

// Options of map_Kd and how many values follow each.
int option_values(std::string_view option) {
    static const std::map<std::string_view, int> options = {
        {"-blendu", 1}, {"-blendv", 1}, {"-bm", 1},      {"-boost", 1}, {"-cc", 1},   {"-clamp", 1},
        {"-imfchan", 1}, {"-mm", 2},    {"-o", 3},       {"-s", 3},     {"-t", 3},    {"-texres", 1},
    };
    // -1 marks a word that is no known option, so that texture() can take it as the start of the
    // file name.
    auto it = options.find(option);
    return it == options.end() ? -1 : it->second;
}

// Keeps references to the library name, the map and the diagnostics, so all three must outlive it.
// current_ points into the std::map, where adding entries does not move the others.
class MtlParser {
public:
    MtlParser(std::string_view text, const std::string &library, std::map<std::string, MtlEntry> &entries,
              Diagnostics &diag)
        : cur_(text), library_(library), entries_(entries), diag_(diag) {}

    void parse() {
        std::string_view text;
        while (cur_.next_line(text)) {
            size_t hash = text.find('#');
            if (hash != std::string_view::npos) text = text.substr(0, hash);
            Fields f(text);
            std::string_view key;
            if (!f.next(key)) continue;
            if (key == "newmtl") {
                std::string name(f.rest());
                // Cleared first, so that after a nameless or repeated newmtl the following lines
                // do not change the entry before it.
                current_ = nullptr;
                if (name.empty()) {
                    warn("newmtl without a name; its lines are skipped");
                } else if (entries_.count(name) == 0) {
                    current_ = &entries_[name];
                    current_->material.name = name;
                    has_d_ = false;
                }
                continue;
            }
            if (current_ == nullptr) continue;  // before the first entry, or a repeated one
            Material &m = current_->material;
            if (key == "Ka") numbers(f, key, m.amb, 3);
            else if (key == "Kd") numbers(f, key, m.rgb, 3);
            else if (key == "Ks") numbers(f, key, m.spec, 3);
            else if (key == "Ke") numbers(f, key, m.emis, 3);
            else if (key == "Ns") numbers(f, key, &m.shi, 1);
            else if (key == "d") {
                float d = 1;
                if (numbers(f, key, &d, 1)) {
                    // An opacity of 0.25 becomes a transparency of 0.75.
                    m.trans = float(1.0 - double(d));
                    has_d_ = true;
                }
            } else if (key == "Tr") {
                float tr = 0;
                // d wins in either order: a Tr after it is ignored here, and a d after a Tr
                // overwrites the value. The number is read first, so a malformed Tr still gets its
                // warning.
                if (numbers(f, key, &tr, 1) && !has_d_) m.trans = tr;
            } else if (key == "map_Kd") {
                texture(f);
            }
        }
    }

private:
    void warn(const std::string &text) {
        diag_.warn_file(library_ + ":" + std::to_string(cur_.line_number()) + ": " + text + "; line skipped");
    }

    // Reads into a local array and copies only when all n numbers are good, so "Kd 0.5 0.2" leaves
    // the colour untouched. n may be at most 3, the size of that array.
    bool numbers(Fields &f, std::string_view key, float *out, int n) {
        float values[3];
        for (int i = 0; i < n; ++i) {
            std::string_view field;
            if (!f.next(field)) {
                warn("expected " + std::to_string(n) + " numbers after '" + std::string(key) + "'");
                return false;
            }
            NumberStatus st = parse_float(field, values[i]);
            if (st != NumberStatus::ok) {
                warn("each number after '" + std::string(key) + "' " + describe(st) + ", found " + shown(field));
                return false;
            }
        }
        for (int i = 0; i < n; ++i) out[i] = values[i];
        return true;
    }

    void texture(Fields &f) {
        std::string_view rest = f.rest();
        for (;;) {
            // A fresh probe looks ahead while rest stays put, so a word that is no option remains
            // part of the file name. From "-s 2 2 1 -clamp on old wood.png" the first round leaves
            // "-clamp on old wood.png" and the second "old wood.png".
            Fields probe(rest);
            std::string_view option;
            if (!probe.next(option) || option.empty() || option[0] != '-') break;
            int values = option_values(option);
            if (values < 0) break;
            std::string_view skipped;
            for (int i = 0; i < values && probe.next(skipped); ++i) {
            }
            rest = probe.rest();
        }
        if (rest.empty()) {
            warn("map_Kd without a file name");
            return;
        }
        current_->texture = std::string(rest);
    }

    LineCursor cur_;
    const std::string &library_;
    std::map<std::string, MtlEntry> &entries_;
    Diagnostics &diag_;
    MtlEntry *current_ = nullptr;
    bool has_d_ = false;
};

}  // namespace

void parse_mtl(std::string_view text, const std::string &library, std::map<std::string, MtlEntry> &entries,
               Diagnostics &diag) {
    MtlParser(text, library, entries, diag).parse();
}

}  // namespace zel::host::io
