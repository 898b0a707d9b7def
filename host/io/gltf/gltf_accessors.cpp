/*
 * Reads the typed arrays of a glTF model out of its raw buffers, as floats or as indices.
 * check_accessor does all the checking: it follows an accessor through its buffer view to the
 * buffer, and does the same for the sparse lists that replace single elements. accessor_floats and
 * accessor_indices then walk the same bytes through for_each_component with no checks of their
 * own, so check_accessor must have returned true for an accessor before either is called. The
 * stride and packing rules appear in both the check and the walk and must stay alike.
 */
#include "io/gltf/gltf_accessors.h"

#include <algorithm>
#include <cstring>

namespace zel::host::io {
namespace {

bool fail(Diagnostics &diag, const std::string &where, const std::string &text) {
    return diag.fail_file(where + ": " + text);
}

std::string count_text(size_t n, const char *what) { return std::to_string(n) + " " + what; }

// One component at `p` as the format reads it.
double component_at(const unsigned char *p, int type, bool normalized) {
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE: {
        int8_t v;
        std::memcpy(&v, p, 1);
        // Signed types have one more negative value than positive: -128 / 127 is about -1.008 and
        // is raised to -1, the same result as for -127.
        return normalized ? std::max(double(v) / 127.0, -1.0) : double(v);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return normalized ? double(p[0]) / 255.0 : double(p[0]);
    case TINYGLTF_COMPONENT_TYPE_SHORT: {
        int16_t v;
        // Copied rather than read through a cast pointer, because nothing here makes sure that `p`
        // is aligned for the type.
        std::memcpy(&v, p, 2);
        return normalized ? std::max(double(v) / 32767.0, -1.0) : double(v);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return normalized ? double(v) / 65535.0 : double(v);
    }
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return normalized ? double(v) / 4294967295.0 : double(v);
    }
    // Stands for float, the one type left of the six that check_accessor lets through.
    default: {
        float v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// Gives the stored integer unscaled. Types other than the two named are read as four bytes, so the
// caller must know that the type is an unsigned one.
uint32_t index_at(const unsigned char *p, int type) {
    switch (type) {
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return p[0];
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
        uint16_t v;
        std::memcpy(&v, p, 2);
        return v;
    }
    default: {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

// 4194304 elements. Without a limit a few bytes of JSON could ask for an allocation of any size;
// at this one, four components per element come to 64 MiB of floats.
constexpr size_t max_zero_elements = size_t(1) << 22;

// These are the types index_at can read; any other would fall into its four-byte case.
bool is_index_type(int type) {
    return type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE || type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT ||
           type == TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
}

// The bytes of buffer view `view`, checked to lie inside its buffer.
bool view_bytes(const tinygltf::Model &model, int view, const std::string &where, Diagnostics &diag,
                const unsigned char *&data, size_t &size, size_t &stride) {
    if (view < 0 || size_t(view) >= model.bufferViews.size())
        return fail(diag, where, "buffer view " + std::to_string(view) + " does not exist: the file has " +
                                     count_text(model.bufferViews.size(), "buffer views"));
    const tinygltf::BufferView &v = model.bufferViews[size_t(view)];
    std::string here = where + ": bufferViews[" + std::to_string(view) + "]";
    if (v.buffer < 0 || size_t(v.buffer) >= model.buffers.size())
        return fail(diag, here, "buffer " + std::to_string(v.buffer) + " does not exist: the file has " +
                                    count_text(model.buffers.size(), "buffers"));
    const std::vector<unsigned char> &buffer = model.buffers[size_t(v.buffer)].data;
    // Subtracting after the offset is known to fit avoids a sum that could overflow. In a buffer
    // of 100 bytes, offset 40 leaves 60, so a length of 61 is refused.
    if (v.byteOffset > buffer.size() || v.byteLength > buffer.size() - v.byteOffset)
        return fail(diag, here, "bytes " + std::to_string(v.byteOffset) + " to " +
                                    std::to_string(uint64_t(v.byteOffset) + v.byteLength) + " lie beyond buffer " +
                                    std::to_string(v.buffer) + " of " + count_text(buffer.size(), "bytes"));
    // 0 means that the view gives no stride; it is passed on as 0, and the caller puts the element
    // size in its place.
    if (v.byteStride != 0 && (v.byteStride < 4 || v.byteStride > 252))
        return fail(diag, here, "a byte stride of " + std::to_string(v.byteStride) + " is not between 4 and 252");
    data = buffer.data() + v.byteOffset;
    size = v.byteLength;
    stride = v.byteStride;
    return true;
}

// `count` elements of `element` bytes, `stride` apart from `offset`, must fit in `size`.
bool elements_fit(uint64_t offset, uint64_t count, uint64_t stride, uint64_t element, uint64_t size) {
    // An empty list reads nothing, so its offset may even stand at the very end; it also keeps
    // count - 1 below from wrapping.
    if (count == 0) return offset <= size;
    if (offset > size || element > size - offset) return false;
    // The last element needs only its own bytes, not a full stride: 12-byte elements 16 apart in
    // 44 bytes give (44 - 12) / 16 = 2, so 3 fit. Dividing avoids the overflow that count * stride
    // could have; `stride` must not be 0.
    return (count - 1) <= (size - offset - element) / stride;
}

}  // namespace

// Returns 0 for a type it does not know, which check_accessor turns into an error.
int components_of(int type) {
    switch (type) {
    case TINYGLTF_TYPE_SCALAR: return 1;
    case TINYGLTF_TYPE_VEC2: return 2;
    case TINYGLTF_TYPE_VEC3: return 3;
    case TINYGLTF_TYPE_VEC4: return 4;
    case TINYGLTF_TYPE_MAT2: return 4;
    case TINYGLTF_TYPE_MAT3: return 9;
    case TINYGLTF_TYPE_MAT4: return 16;
    default: return 0;
    }
}

// Returns 0 for types outside the six listed, and check_accessor refuses those before any size is
// worked out from it.
size_t component_bytes(int component_type) {
    switch (component_type) {
    case TINYGLTF_COMPONENT_TYPE_BYTE:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return 1;
    case TINYGLTF_COMPONENT_TYPE_SHORT:
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return 2;
    case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
    case TINYGLTF_COMPONENT_TYPE_FLOAT: return 4;
    default: return 0;
    }
}

// Stops at the first fault, with `where` and the path to the faulty part in the message. It does
// not ask whether the type suits the use: a caller that wants indices or positions has to check
// the component type and the number of components itself.
bool check_accessor(const tinygltf::Model &model, int index, const std::string &where, Diagnostics &diag) {
    if (index < 0 || size_t(index) >= model.accessors.size())
        return fail(diag, where, "accessor " + std::to_string(index) + " does not exist: the file has " +
                                     count_text(model.accessors.size(), "accessors"));
    const tinygltf::Accessor &a = model.accessors[size_t(index)];
    std::string here = where + ": accessors[" + std::to_string(index) + "]";
    size_t bytes = component_bytes(a.componentType);
    if (bytes == 0) return fail(diag, here, "component type " + std::to_string(a.componentType) + " is not one of glTF 2.0");
    int components = components_of(a.type);
    if (components == 0) return fail(diag, here, "unknown accessor type");
    if (components > 4) return fail(diag, here, "a matrix accessor cannot hold vertex data or indices");
    const uint64_t element = uint64_t(bytes) * uint64_t(components);
    // This also keeps later products small: at most 2^32 elements of 16 bytes are far from
    // overflowing 64 bits.
    if (a.count > UINT32_MAX) return fail(diag, here, "a count of " + std::to_string(a.count) + " is more than Zel reads");
    // Elements without a buffer view are zeros that the file does not pay for.
    if (a.bufferView < 0 && a.count > max_zero_elements)
        return fail(diag, here, "a count of " + std::to_string(a.count) + " zeros without a buffer view is more than the " +
                                    std::to_string(max_zero_elements) + " that Zel reads");

    if (a.bufferView >= 0) {
        const unsigned char *data = nullptr;
        size_t size = 0, stride = 0;
        if (!view_bytes(model, a.bufferView, here, diag, data, size, stride)) return false;
        // Without a stride the elements are tightly packed, 12 bytes apart for three floats.
        // for_each_component applies the same rule.
        if (stride == 0) stride = element;
        if (!elements_fit(a.byteOffset, a.count, stride, element, size))
            return fail(diag, here, count_text(a.count, "elements") + " of " + std::to_string(element) + " bytes, " +
                                        std::to_string(stride) + " apart from byte " + std::to_string(a.byteOffset) +
                                        ", run past the end of its buffer view of " + count_text(size, "bytes"));
    }
    if (!a.sparse.isSparse) return true;

    std::string sparse = here + ".sparse";
    // The lower bound is tested first, so the cast to unsigned never sees a negative count.
    if (a.sparse.count < 1 || uint64_t(a.sparse.count) > a.count)
        return fail(diag, sparse, "a count of " + std::to_string(a.sparse.count) + " is not between 1 and the accessor's " +
                                      std::to_string(a.count));
    if (!is_index_type(a.sparse.indices.componentType))
        return fail(diag, sparse + ".indices", "component type " + std::to_string(a.sparse.indices.componentType) +
                                                   " is not an unsigned integer type");
    if (a.sparse.indices.byteOffset < 0 || a.sparse.values.byteOffset < 0)
        return fail(diag, sparse, "a byte offset is negative");
    const unsigned char *data = nullptr;
    size_t size = 0, stride = 0;
    // The view's stride is fetched but not used for the sparse lists: indices and values are both
    // taken as tightly packed, here and in for_each_component.
    if (!view_bytes(model, a.sparse.indices.bufferView, sparse + ".indices", diag, data, size, stride)) return false;
    size_t index_bytes = component_bytes(a.sparse.indices.componentType);
    if (!elements_fit(uint64_t(a.sparse.indices.byteOffset), uint64_t(a.sparse.count), index_bytes, index_bytes, size))
        return fail(diag, sparse + ".indices", count_text(size_t(a.sparse.count), "indices") +
                                                   " run past the end of their buffer view");
    // The indices can be read only now that their bytes are known to be there. Each must be below
    // the count, because accessor_floats and accessor_indices use it as a position to write to.
    // Order and repeats are not checked; for a repeated index the later value wins.
    for (int i = 0; i < a.sparse.count; ++i) {
        uint32_t at = index_at(data + size_t(a.sparse.indices.byteOffset) + size_t(i) * index_bytes,
                               a.sparse.indices.componentType);
        if (at >= a.count)
            return fail(diag, sparse + ".indices", "index " + std::to_string(at) + " is out of range: the accessor has " +
                                                       count_text(a.count, "elements"));
    }
    // `data`, `size` and `stride` are used again from here on for the values; the index pointer is
    // no longer needed.
    if (!view_bytes(model, a.sparse.values.bufferView, sparse + ".values", diag, data, size, stride)) return false;
    if (!elements_fit(uint64_t(a.sparse.values.byteOffset), uint64_t(a.sparse.count), element, element, size))
        return fail(diag, sparse + ".values", count_text(size_t(a.sparse.count), "values") +
                                                  " run past the end of their buffer view");
    return true;
}

namespace {

// Calls put(element, component, bytes) for every component of every element, dense then sparse.
template <class Put> void for_each_component(const tinygltf::Model &model, const tinygltf::Accessor &a, Put put) {
    const size_t bytes = component_bytes(a.componentType);
    const int components = components_of(a.type);
    const size_t element = bytes * size_t(components);
    // Gives the address of the first element and sets the stride; it looks up view and buffer
    // unchecked, relying on check_accessor.
    auto view_start = [&](int view, size_t offset, size_t &stride) {
        const tinygltf::BufferView &v = model.bufferViews[size_t(view)];
        stride = v.byteStride != 0 ? v.byteStride : element;
        return model.buffers[size_t(v.buffer)].data.data() + v.byteOffset + offset;
    };
    if (a.bufferView >= 0) {
        size_t stride = 0;
        const unsigned char *p = view_start(a.bufferView, a.byteOffset, stride);
        for (size_t i = 0; i < a.count; ++i, p += stride)
            for (int c = 0; c < components; ++c) put(i, c, p + size_t(c) * bytes);
    }
    // The sparse values come second because they overwrite dense ones. Without a buffer view there
    // is no dense pass, and the zeros the caller filled in are the base.
    if (!a.sparse.isSparse) return;
    size_t ignored = 0;
    const unsigned char *indices = view_start(a.sparse.indices.bufferView, size_t(a.sparse.indices.byteOffset), ignored);
    const unsigned char *values = view_start(a.sparse.values.bufferView, size_t(a.sparse.values.byteOffset), ignored);
    const size_t index_bytes = component_bytes(a.sparse.indices.componentType);
    for (size_t k = 0; k < size_t(a.sparse.count); ++k) {
        // `k` counts through the sparse lists and `i` is the element replaced: with indices 2 and
        // 7, value 0 goes to element 2 and value 1 to element 7.
        size_t i = index_at(indices + k * index_bytes, a.sparse.indices.componentType);
        for (int c = 0; c < components; ++c) put(i, c, values + k * element + size_t(c) * bytes);
    }
}

}  // namespace

// Elements lie one after another with their components together: of three-component elements,
// component 1 of element 2 is at 2 * 3 + 1 = 7. The zeros remain wherever neither the dense nor
// the sparse pass writes.
std::vector<float> accessor_floats(const tinygltf::Model &model, const tinygltf::Accessor &accessor) {
    const int components = components_of(accessor.type);
    std::vector<float> out(accessor.count * size_t(components), 0.0f);
    for_each_component(model, accessor, [&](size_t i, int c, const unsigned char *p) {
        // Scaling is done in double and rounded once here; plain 32-bit integers above 16777216
        // may lose their low bits in a float.
        out[i * size_t(components) + size_t(c)] = float(component_at(p, accessor.componentType, accessor.normalized));
    });
    return out;
}

// Expects a scalar accessor of an unsigned integer type. The component number is ignored, so with
// several components per element the last would overwrite the others. Indices are returned as
// stored, not checked against any vertex count.
std::vector<uint32_t> accessor_indices(const tinygltf::Model &model, const tinygltf::Accessor &accessor) {
    std::vector<uint32_t> out(accessor.count, 0);
    for_each_component(model, accessor,
                       [&](size_t i, int, const unsigned char *p) { out[i] = index_at(p, accessor.componentType); });
    return out;
}

}  // namespace zel::host::io
