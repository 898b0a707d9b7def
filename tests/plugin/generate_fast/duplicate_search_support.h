// Strands filed by hand for the duplicate search tests: each strand goes into the settings' list
// and into the index, as the scan does, and every search is asked of both the plain walk (the
// reference) and the index.
#pragma once

#include "generate/duplicates.h"
#include "generate_fast/duplicate_search_indexed.h"
#include "settings/hair_settings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace zel::test {

class FiledStrands {
public:
    // The index's cells follow the grid spacing of `strands_per_unit`; with `kept`, it works in
    // memory that earlier indexes used and emptied, as realtime previews reuse it.
    explicit FiledStrands(float strands_per_unit = HairSettings().strands_per_unit,
                          DuplicateIndexMemory *kept = nullptr)
        : index(with_density(settings, strands_per_unit), kept) {}

    Strand *add(HostSurface *surface, const Vector3 &root) {
        Strand *strand = new Strand(1);
        strand->source_surface = surface;
        strand->root = root;
        settings.strand_list.append(strand);
        index.added(strand);
        return strand;
    }

    // The walk's answer, after checking that the index gives the same one.
    Strand *find(HostVertex *a, HostVertex *b, HostVertex *c, const Vector3 &point) {
        Strand *walked = find_duplicate_strand(settings, a, b, c, point);
        Strand *indexed = index.find(a, b, c, point);
        EXPECT_EQ(indexed, walked) << "point " << text(point) << ": index gives "
                                   << describe(indexed) << ", walk gives " << describe(walked);
        return walked;
    }

    std::string describe(const Strand *strand) const {
        if (strand == nullptr) return "none";
        int place = 0;
        for (const Strand *s = settings.strand_list.head; s != strand; s = s->next) ++place;
        return "strand " + std::to_string(place) + " at " + text(strand->root);
    }

    static std::string text(const Vector3 &p) {
        char out[96];
        std::snprintf(out, sizeof out, "(%.9g, %.9g, %.9g)", double(p.x), double(p.y), double(p.z));
        return out;
    }

    HairSettings settings;
    DuplicateSearchIndexed index;

private:
    static HairSettings &with_density(HairSettings &s, float strands_per_unit) {
        s.strands_per_unit = strands_per_unit;
        return s;
    }
};

}  // namespace zel::test
