// The writers and readers in blocks on several threads against the serial ones: the same bytes
// written, and the same model, warnings and error read, for every thread count and block size.
// Small blocks make small models cross many blocks; a million-vertex model takes the usual ones.
#include "io_test_files.h"
#include "scene_snapshot.h"

#include "io/model_file.h"
#include "io/ac/ac_reader.h"
#include "io/ac/ac_writer.h"
#include "io/text/diagnostics.h"
#include "io/obj/obj_reader.h"
#include "io/obj/obj_writer.h"
#include "io/text/output_buffer.h"
#include "io/text/parallel_plan.h"
#include "io/model/scene_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace zel::host::test {
namespace {

using io::ParallelPlan;

// The reference for the comparisons here: one thread, with the block sizes left at their defaults.
ParallelPlan serial() { return ParallelPlan{.threads = 1}; }

// Block sizes from one item (or one byte) up, and the usual ones; models of a few hundred
// kilobytes take the larger ones.
const std::vector<ParallelPlan> split_plans = {
    {.threads = 2, .vertices_per_block = 1, .surfaces_per_block = 1, .bytes_per_block = 9},
    {.threads = 3, .vertices_per_block = 5, .surfaces_per_block = 3, .bytes_per_block = 64},
    {.threads = 8, .vertices_per_block = 7, .surfaces_per_block = 2, .bytes_per_block = 300},
    {.threads = 8},
};
// The byte blocks start at 700 here instead of 9, which would cut a large text into a huge number
// of pieces.
const std::vector<ParallelPlan> larger_split_plans = {
    {.threads = 2, .vertices_per_block = 3, .surfaces_per_block = 2, .bytes_per_block = 700},
    {.threads = 3, .vertices_per_block = 50, .surfaces_per_block = 20, .bytes_per_block = 4096},
    {.threads = 8},
};

std::string plan_name(const ParallelPlan &p) {
    return std::to_string(p.threads) + " threads, blocks of " + std::to_string(p.vertices_per_block) + " vertices, " +
           std::to_string(p.surfaces_per_block) + " surfaces, " + std::to_string(p.bytes_per_block) + " bytes";
}

// ---- reading --------------------------------------------------------------------------------

// Everything a read gives, the model as raw bits, so that two reads compare with ==.
struct Read {
    bool ok = false;
    std::string error;
    std::vector<std::string> warnings;
    std::string model;
    bool operator==(const Read &) const = default;
};

// Copies the bytes of the value itself, so -0.0 differs from 0.0 and a NaN equals the same NaN. T
// must keep its whole value in its own bytes, without padding: a string or a vector would put in
// pointers, which differ from one read to the next.
template <class T> void put_raw(std::string &out, const T &v) {
    out.append(reinterpret_cast<const char *>(&v), sizeof v);
}
// The length goes first so that neighbouring texts cannot run together: "ab" then "c" must not
// look like "a" then "bc".
void put_text(std::string &out, const std::string &s) {
    put_raw(out, s.size());
    out += s;
}

// Writes field by field rather than the whole struct, since the strings and vectors in it hold
// pointers. A field added to PlainObject is compared only once it is put in here.
void put_object(std::string &out, const io::PlainObject &o) {
    put_raw(out, o.kind);
    put_raw(out, o.line);
    put_text(out, o.name);
    // "(none)" keeps an absent text apart from an empty one; crease and subdiv use -1 in the same
    // way.
    put_text(out, o.data.value_or("(none)"));
    put_text(out, o.texture.value_or("(none)"));
    put_raw(out, o.texrep);
    put_raw(out, o.texoff);
    put_raw(out, o.crease.value_or(-1.0f));
    put_raw(out, o.subdiv.value_or(-1));
    put_text(out, o.url.value_or("(none)"));
    put_raw(out, o.hidden);
    put_raw(out, o.locked);
    put_raw(out, o.folded);
    put_raw(out, o.has_rot);
    put_raw(out, o.has_loc);
    put_raw(out, o.rot);
    put_raw(out, o.loc);
    put_raw(out, o.vertices.size());
    out.append(reinterpret_cast<const char *>(o.vertices.data()), o.vertices.size() * sizeof(HostPoint3));
    put_raw(out, o.surfaces.size());
    // Line numbers are compared too, so a block must count its lines from the right start.
    // first_ref shows whether the refs of separate blocks were joined in the serial order.
    for (const io::PlainSurface &s : o.surfaces) {
        put_raw(out, s.flags);
        put_raw(out, s.material);
        put_raw(out, s.line);
        put_raw(out, s.first_ref);
        put_raw(out, s.ref_count);
    }
    put_raw(out, o.refs.size());
    for (const io::PlainRef &r : o.refs) {
        put_raw(out, r.vertex);
        put_raw(out, r.u);
        put_raw(out, r.v);
        put_raw(out, r.line);
    }
    put_raw(out, o.kids.size());
    for (const io::PlainObject &kid : o.kids) put_object(out, kid);
}

enum class Reader { ac, obj };

Read read_model(Reader reader, std::string_view text, const ParallelPlan &plan) {
    io::Diagnostics diag(reader == Reader::ac ? "model.ac" : "model.obj");
    io::PlainModel model;
    Read r;
    r.ok = reader == Reader::ac ? io::parse_ac(text, model, diag, plan)
                                : io::parse_obj(text, model, diag, nullptr, plan);
    r.error = diag.error();
    r.warnings = diag.take_warnings();
    // A failed read is compared by its error and warnings alone; what it left in the model is not
    // looked at.
    if (r.ok) {
        put_raw(r.model, model.materials.size());
        // Of the materials, the count and the names are compared, not the colours.
        for (const Material &m : model.materials) put_text(r.model, m.name);
        for (const io::PlainObject &o : model.roots) put_object(r.model, o);
    }
    return r;
}

void expect_same_reads(std::string_view text, const std::string &what,
                       const std::vector<ParallelPlan> &plans = split_plans, Reader reader = Reader::ac) {
    // The text is read once serially, and each plan is held against that. The EXPECTs let the
    // other plans run after a mismatch, and plan_name tells which one failed.
    const Read one = read_model(reader, text, serial());
    for (const ParallelPlan &plan : plans) {
        const Read split = read_model(reader, text, plan);
        EXPECT_EQ(split.ok, one.ok) << what << "; " << plan_name(plan);
        EXPECT_EQ(split.error, one.error) << what << "; " << plan_name(plan);
        EXPECT_EQ(split.warnings, one.warnings) << what << "; " << plan_name(plan);
        // EXPECT_TRUE on ==, where EXPECT_EQ would print the raw bytes of both models on a
        // mismatch.
        EXPECT_TRUE(split.model == one.model) << what << "; " << plan_name(plan);
    }
}

// An .ac text of one object with `vertices` vertex lines and `surfaces` line and polygon
// surfaces, as lines, for the cases below to edit.
std::vector<std::string> block_lines(int vertices, int surfaces) {
    std::vector<std::string> lines = {
        "AC3Db",
        "MATERIAL \"m\" rgb 1 1 1 amb 0.2 0.2 0.2 emis 0 0 0 spec 0.5 0.5 0.5 shi 10 trans 0",
        "OBJECT world",
        "kids 1",
        "OBJECT poly",
        "name \"grid\"",
        "numvert " + std::to_string(vertices)};
    for (int i = 0; i < vertices; ++i)
        lines.push_back(std::to_string(i * 0.25) + " " + std::to_string(-i) + " " + std::to_string(i % 7) + "e-3");
    lines.push_back("numsurf " + std::to_string(surfaces));
    for (int i = 0; i < surfaces; ++i) {
        // Surfaces go in turn as an open line of two corners and polygons of three and four, so
        // they differ in their number of lines. Surfaces 1, 5, 9 and so on have no mat line.
        const int corners = 2 + i % 3;
        lines.push_back(i % 3 == 0 ? "SURF 0x2" : "SURF 0x10");
        if (i % 4 != 1) lines.push_back("mat 0");
        lines.push_back("refs " + std::to_string(corners));
        // The corners wrap round: with 120 vertices, surface 119 names 119, 0, 1 and 2.
        for (int k = 0; k < corners; ++k)
            lines.push_back(std::to_string((i + k) % vertices) + " " + std::to_string(k * 0.5) + " 1");
    }
    lines.push_back("kids 0");
    return lines;
}

std::string joined(const std::vector<std::string> &lines, const char *end = "\n") {
    std::string text;
    for (const std::string &l : lines) text += l + end;
    return text;
}

// Index of the first line equal to `line` at or after `from`.
size_t find_line(const std::vector<std::string> &lines, const std::string &line, size_t from = 0) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i] == line) return i;
    // A miss gives the size of the list, so an edit that indexes with the result needs its line to
    // be there.
    return lines.size();
}

struct ReadCase {
    const char *name;
    void (*edit)(std::vector<std::string> &lines);
};

// Places in a block where the serial reader warns or fails, or reads on: the split reader must
// say and read the same.
const ReadCase read_cases[] = {
    {"clean", [](std::vector<std::string> &) {}},
    {"blank lines and leading blanks in the blocks",
     [](std::vector<std::string> &l) {
         // Index 8 is inside the vertices. Odd positions get an empty line and even ones a line of
         // blanks only, and the loop runs on through the surfaces as the list grows.
         for (size_t i = 8; i < l.size(); i += 5) l.insert(l.begin() + std::ptrdiff_t(i), i % 2 ? "" : "  \t ");
         for (size_t i = 9; i < l.size(); i += 7) l[i] = "   " + l[i];
     }},
    {"a vertex that is not a number", [](std::vector<std::string> &l) { l[40] = "0.5 x 1"; }},
    {"a vertex that is NaN", [](std::vector<std::string> &l) { l[70] = "nan 0 0"; }},
    {"a vertex of two numbers", [](std::vector<std::string> &l) { l[99] = "1 2"; }},
    {"a vertex with more numbers", [](std::vector<std::string> &l) { l[12] = "1 2 3 4 5"; }},
    {"more vertices declared than given", [](std::vector<std::string> &l) { l[6] = "numvert 130"; }},
    {"fewer vertices declared than given", [](std::vector<std::string> &l) { l[6] = "numvert 90"; }},
    {"bad surface flags", [](std::vector<std::string> &l) { l[find_line(l, "SURF 0x10", 300)] = "SURF 0xZZ"; }},
    {"a surface without refs",
     [](std::vector<std::string> &l) {
         // Takes out the refs line and its four refs, so the start of a surface is followed
         // directly by the next one.
         const size_t at = find_line(l, "refs 4", 200);
         l.erase(l.begin() + std::ptrdiff_t(at), l.begin() + std::ptrdiff_t(at + 5));
     }},
    {"a ref of two fields", [](std::vector<std::string> &l) { l[find_line(l, "refs 3", 250) + 2] = "5 0.5"; }},
    {"a ref that is NaN", [](std::vector<std::string> &l) { l[find_line(l, "refs 3", 150) + 1] = "5 nan 1"; }},
    {"a SURF line among the refs", [](std::vector<std::string> &l) { l[find_line(l, "refs 4", 400) + 3] = "SURF 0x10"; }},
    {"surfaces left out with warnings",
     [](std::vector<std::string> &l) {
         for (size_t i = find_line(l, "numsurf 120"); i < l.size(); ++i)
             if (l[i] == "SURF 0x2" && i % 3 == 0) l[i] = "SURF 0x4";
     }},
    {"more than a hundred warnings",
     [](std::vector<std::string> &l) {
         // All 120 surfaces change here, so warnings from many blocks have to come out in file
         // order.
         for (std::string &line : l)
             if (line.rfind("SURF", 0) == 0) line = "SURF 0x4";  // every surface left out
     }},
    {"more surfaces declared than given", [](std::vector<std::string> &l) { l[find_line(l, "numsurf 120")] = "numsurf 121"; }},
    {"fewer surfaces declared than given", [](std::vector<std::string> &l) { l[find_line(l, "numsurf 120")] = "numsurf 100"; }},
    {"the file ends inside a surface", [](std::vector<std::string> &l) { l.resize(find_line(l, "refs 4", 380) + 2); }},
    {"the file ends inside the vertices", [](std::vector<std::string> &l) { l.resize(60); }},
    {"a byte-order mark before a vertex", [](std::vector<std::string> &l) { l[50] = "\xEF\xBB\xBF" + l[50]; }},
    {"a byte-order mark before a SURF", [](std::vector<std::string> &l) {
         // The mark adds three bytes ahead of the keyword in the middle of the text, so a line
         // that starts with it does not start with "SURF".
         const size_t at = find_line(l, "SURF 0x10", 260);
         l[at] = "\xEF\xBB\xBF" + l[at];
     }},
    {"a quoted SURF", [](std::vector<std::string> &l) { l[find_line(l, "SURF 0x10", 220)] = "\"SURF\" 0x10"; }},
    {"a second numvert in the object",
     [](std::vector<std::string> &l) {
         // The object gets two runs of vertices, 120 and then 30, before its surfaces.
         std::vector<std::string> more = {"numvert 30"};
         for (int i = 0; i < 30; ++i) more.push_back("1 " + std::to_string(i) + " 2");
         l.insert(l.begin() + std::ptrdiff_t(find_line(l, "numsurf 120")), more.begin(), more.end());
     }},
};

TEST(ParallelRead, ac_blocks_read_as_the_serial_reader_reads_them) {
    for (const ReadCase &c : read_cases) {
        std::vector<std::string> lines = block_lines(120, 120);
        c.edit(lines);
        expect_same_reads(joined(lines), c.name);
        // CRLF makes each line a byte longer, which also moves the places where blocks are cut.
        expect_same_reads(joined(lines, "\r\n"), std::string(c.name) + " (CRLF)");
        std::string unended = joined(lines);
        unended.pop_back();
        expect_same_reads(unended, std::string(c.name) + " (no line feed at the end)");
    }
}

// Seeded damage anywhere in a file: lines dropped, doubled, swapped or cut, bytes changed.
TEST(ParallelRead, damaged_ac_files_read_as_the_serial_reader_reads_them) {
    // A fixed seed gives the same damage on each run, so the round number in a failure message is
    // enough to find the text again.
    std::mt19937 random(12);
    // Letters of the keywords, digits, signs and line breaks: a changed byte can leave a line that
    // is nearly right or split it in two.
    const std::string alphabet = " \t\n\r0123456789.-+exSURFmatrefsnumvert\"";
    for (int round = 0; round < 150; ++round) {
        std::vector<std::string> lines = block_lines(40 + round % 50, 30 + round % 40);
        for (int edits = 1 + round % 3; edits > 0; --edits) {
            const size_t at = 6 + random() % (lines.size() - 6);
            switch (random() % 5) {
            case 0: lines.erase(lines.begin() + std::ptrdiff_t(at)); break;
            case 1: lines.insert(lines.begin() + std::ptrdiff_t(at), lines[at]); break;
            case 2: std::swap(lines[at], lines[6 + random() % (lines.size() - 6)]); break;
            case 3: lines.insert(lines.begin() + std::ptrdiff_t(at), ""); break;
            default:
                if (!lines[at].empty()) lines[at][random() % lines[at].size()] = alphabet[random() % alphabet.size()];
            }
        }
        std::string text = joined(lines);
        // Every fourth round cuts off less than half of the text, at any byte: 1000 bytes lose 0
        // to 499.
        if (round % 4 == 0) text.resize(text.size() - random() % (text.size() / 2));
        expect_same_reads(text, "round " + std::to_string(round));
    }
}

// An OBJ text of groups, materials, smoothing and every kind of statement, as lines.
std::vector<std::string> obj_lines(int vertices) {
    std::vector<std::string> lines = {"# test", "mtllib m.mtl"};
    for (int i = 0; i < vertices; ++i) {
        // Groups start at vertices 10, 50, 90 and so on, as "o part10", "g group50", "o part90".
        // What comes before vertex 10 is in no group.
        if (i % 40 == 10) lines.push_back(i % 80 == 10 ? "o part" + std::to_string(i) : "g group" + std::to_string(i));
        lines.push_back("v " + std::to_string(i * 0.5) + " " + std::to_string(-i) + " 1e-3  # a comment");
        if (i % 3 == 0) lines.push_back("vt 0." + std::to_string(i % 10) + " 1");
        if (i % 5 == 0) lines.push_back("vn 0 0 1");
        if (i % 13 == 0) lines.push_back(i % 26 == 0 ? "usemtl red" : "usemtl blue green");
        if (i % 17 == 0) lines.push_back(i % 34 == 0 ? "s 1" : "s off");
        // From i = 4 on, the indices named are at least 1 and already declared: i = 6 gives "f 3/1
        // 4/1/1 5//1", one corner of each form. vt 1 and vn 1 come from vertex 0, so they are in
        // range too.
        if (i >= 4 && i % 2 == 0) {
            const std::string a = std::to_string(i - 3), b = std::to_string(i - 2), c = std::to_string(i - 1);
            lines.push_back(i % 6 == 0 ? "f " + a + "/1 " + b + "/1/1 " + c + "//1" : "l " + a + " " + b);
        }
    }
    return lines;
}

const ReadCase obj_read_cases[] = {
    {"clean", [](std::vector<std::string> &) {}},
    {"elements before any usemtl, s or group",
     [](std::vector<std::string> &l) {
         l.insert(l.begin() + 2, {"v 0 0 0", "v 1 0 0", "v 0 1 0", "f 1 2 3"});
     }},
    {"negative indices", [](std::vector<std::string> &l) { l[find_line(l, "usemtl red", 100) + 1] = "f -1 -2 -3"; }},
    {"an index reaching back too far", [](std::vector<std::string> &l) { l.insert(l.begin() + 4, "f -1 -2 -3"); }},
    {"an index of 0", [](std::vector<std::string> &l) { l.push_back("f 0 1 2"); }},
    {"an index past the end", [](std::vector<std::string> &l) { l.push_back("f 1 2 99999"); }},
    {"a vertex that is not a number", [](std::vector<std::string> &l) { l[150] = "v 1 x 2"; }},
    {"short faces and lines, left out",
     [](std::vector<std::string> &l) {
         // The short statements land at positions 20, 35, 50 and so on, with "l 3" at even
         // positions and "f 1 2" at odd ones.
         for (size_t i = 20; i < l.size(); i += 15) l.insert(l.begin() + std::ptrdiff_t(i), i % 2 ? "f 1 2" : "l 3");
     }},
    {"unsupported statements",
     [](std::vector<std::string> &l) {
         for (size_t i = 7; i < l.size(); i += 3) l.insert(l.begin() + std::ptrdiff_t(i), "curv 0 1 2");
     }},
    {"a byte-order mark", [](std::vector<std::string> &l) { l[0] = "\xEF\xBB\xBF" + l[0]; }},
    {"a byte-order mark inside", [](std::vector<std::string> &l) { l[100] = "\xEF\xBB\xBF" + l[100]; }},
};

TEST(ParallelRead, obj_texts_read_as_the_serial_reader_reads_them) {
    for (const ReadCase &c : obj_read_cases) {
        std::vector<std::string> lines = obj_lines(300);
        c.edit(lines);
        expect_same_reads(joined(lines), c.name, split_plans, Reader::obj);
        expect_same_reads(joined(lines, "\r\n"), std::string(c.name) + " (CRLF)", split_plans, Reader::obj);
    }
    std::mt19937 random(21);
    const std::string alphabet = " \t\n0123456789.-/#fvlgosusemtl";
    for (int round = 0; round < 100; ++round) {
        std::vector<std::string> lines = obj_lines(60 + round);
        for (int edits = 1 + round % 3; edits > 0; --edits) {
            const size_t at = random() % lines.size();
            switch (random() % 4) {
            case 0: lines.erase(lines.begin() + std::ptrdiff_t(at)); break;
            // Moving or repeating a v line renumbers the vertices after it, so faces can name
            // others than before, and the blocks must agree with the serial reader on the
            // numbering.
            case 1: std::swap(lines[at], lines[random() % lines.size()]); break;
            case 2: lines.insert(lines.begin() + std::ptrdiff_t(at), lines[random() % lines.size()]); break;
            default:
                if (!lines[at].empty()) lines[at][random() % lines[at].size()] = alphabet[random() % alphabet.size()];
            }
        }
        expect_same_reads(joined(lines), "OBJ round " + std::to_string(round), split_plans, Reader::obj);
    }
}

// ---- writing --------------------------------------------------------------------------------

struct Written {
    std::string text;
    std::vector<std::string> warnings;
};

enum class Form { ac, obj_segments, obj_polylines };

Written write(Scene &scene, Form form, const ParallelPlan &plan) {
    Written w;
    {
        // The buffer works on w.text, so it is flushed and ends with this block before w is
        // returned.
        io::OutputBuffer out(w.text);
        if (form == Form::ac)
            io::write_ac(scene, out, w.warnings, plan);
        else
            io::write_obj(scene, out,
                          form == Form::obj_segments ? io::ObjLineForm::segments : io::ObjLineForm::polylines,
                          w.warnings, plan);
        out.flush();
    }
    return w;
}

const char *form_name(Form f) {
    return f == Form::ac ? ".ac" : f == Form::obj_segments ? "OBJ segments" : "OBJ polylines";
}

void expect_same_writes(Scene &scene, const std::string &what, const std::vector<ParallelPlan> &plans) {
    for (const Form form : {Form::ac, Form::obj_segments, Form::obj_polylines}) {
        const Written one = write(scene, form, serial());
        for (const ParallelPlan &plan : plans) {
            const Written split = write(scene, form, plan);
            EXPECT_TRUE(split.text == one.text) << what << ", " << form_name(form) << "; " << plan_name(plan);
            EXPECT_EQ(split.warnings, one.warnings) << what << ", " << form_name(form) << "; " << plan_name(plan);
        }
    }
}

TEST(ParallelWrite, corpus_models_are_written_as_the_serial_writers_write_them) {
    std::vector<std::string> files = corpus_files();
    if (files.empty()) GTEST_SKIP() << "no corpus at " << ZEL_MODELS_DIR;
    for (const std::string &path : files) {
        Scene scene;
        ASSERT_TRUE(load_model(path, scene).ok) << path;
        expect_same_writes(scene, path, larger_split_plans);
        // And their texts read back the same in blocks.
        expect_same_reads(write(scene, Form::ac, serial()).text, path, larger_split_plans);
        expect_same_reads(write(scene, Form::obj_polylines, serial()).text, path, larger_split_plans, Reader::obj);
    }
}

// A million vertices with every kind of surface: smooth and flat polygons of three to six
// corners, open and closed lines, materials the scene has and one it lacks, a corner that
// names another object's vertex, and floats of every size and sign.
TEST(ParallelWrite, a_million_vertex_model_is_written_and_read_as_by_one_thread) {
    Scene scene;
    scene.materials.resize(3);
    Vertex *stray = scene.new_vertex(9, 9, 9);  // in no object: written after the object's own
    Object *o = scene.new_object();
    o->name = "big";
    std::mt19937 random(5);
    std::uniform_real_distribution<float> coordinate(-100, 100);
    std::vector<Vertex *> vertices;
    const size_t count = 1000000;
    for (size_t i = 0; i < count; ++i) {
        // The y values stay within about 1e-18 and the z values reach about 1e22, so both very
        // small and very large numbers are written. Each 97th z is -0.0, whose sign must come out
        // alike for each plan.
        float x = coordinate(random), y = coordinate(random) * 1e-20f,
              z = i % 97 == 0 ? -0.0f : coordinate(random) * 1e20f;
        vertices.push_back(scene.new_vertex(x, y, z));
        scene.add_vertex_tail(o, vertices.back());
    }
    // A surface takes at most six vertices from i on, so i + 6 < count keeps the last index in
    // range. The step of 2 to 6 is often smaller than the number of corners, so neighbours share
    // vertices: surface 0 uses 0 to 2 and surface 1 starts at 2.
    for (size_t i = 0, k = 0; i + 6 < count; i += 2 + k % 5, ++k) {
        Surface *s = scene.new_surface();
        scene.add_surface_tail(o, s);
        const uint32_t type = k % 7 == 0 ? surface_line : k % 11 == 0 ? surface_closed_line : surface_polygon;
        s->flags = type | (k % 3 == 0 ? surface_smooth_flag : 0);
        // Every thirteenth surface asks for material 7, which the scene does not have: materials 0
        // to 2 are the ones set up above.
        s->material = uint32_t(k % 13 == 0 ? 7 : k % 3);
        const size_t corners = 3 + k % 4;
        for (size_t c = 0; c < corners; ++c)
            scene.surface_add_corner(s, vertices[i + c], float(c) * 0.125f, coordinate(random));
        // Surface 1000 is a polygon of three corners and gets the stray vertex as its fourth.
        if (k == 1000) scene.surface_add_corner(s, stray, 0, 0);
    }
    scene.attach(scene.world(), o);
    std::vector<ParallelPlan> plans;
    // Default block sizes, so only the number of threads changes.
    for (const int threads : {2, 3, 8}) plans.push_back(ParallelPlan{.threads = threads});
    expect_same_writes(scene, "a million vertices", plans);

    // The scene built from it at once on several threads is the one built item by item.
    {
        const std::string text = write(scene, Form::ac, serial()).text;
        io::Diagnostics diag("big.ac");
        io::PlainModel model;
        // The model is parsed serially, so the scenes built below start from the same input and
        // differ only in their thread count.
        ASSERT_TRUE(io::parse_ac(text, model, diag, serial()));
        // Builds a new scene and returns what can outlive it, for the scene ends with the call.
        // The second part holds the bits of the normals and a figure for the users of each vertex,
        // in visiting order.
        auto built = [&](int threads) {
            Scene to;
            io::build_scene_objects(model, to, nullptr, threads);
            std::string normals;
            to.for_each_object([&](Object *obj) {
                for (const Vertex *v : obj->vertices) {
                    normals.append(reinterpret_cast<const char *>(&v->rec.normal), sizeof v->rec.normal);
                    size_t users = 0;
                    // Sums the corner counts of the surfaces that use the vertex. Pointers differ
                    // between two scenes, but this sum is equal when the same surfaces are users.
                    for (const Surface *user : to.users_of(*v)) users += user->corner_total;
                    normals.append(reinterpret_cast<const char *>(&users), sizeof users);
                }
            });
            return std::make_pair(snapshot(to), normals);
        };
        const auto one = built(1);
        for (const int threads : {2, 3, 8}) {
            const auto split = built(threads);
            EXPECT_EQ(first_difference(split.first, one.first), "") << threads << " threads";
            EXPECT_TRUE(split.second == one.second) << threads << " threads";
        }
    }
    for (const Form form : {Form::ac, Form::obj_segments}) {
        const Reader reader = form == Form::ac ? Reader::ac : Reader::obj;
        const std::string text = write(scene, form, serial()).text;
        const Read one = read_model(reader, text, serial());
        // Checked first, since two failed reads could agree with each other and prove nothing
        // about the model.
        ASSERT_TRUE(one.ok) << one.error;
        // Read's == covers ok, error, warnings and model together, and the failure message names
        // only the form and the plan.
        for (const ParallelPlan &plan : plans)
            EXPECT_TRUE(read_model(reader, text, plan) == one) << form_name(form) << "; " << plan_name(plan);
    }
}

}  // namespace
}  // namespace zel::host::test
