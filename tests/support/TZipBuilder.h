// TZipBuilder: zip files for the session tests, written and patched independently of the code under test.
#pragma once

#include "TTempDir.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

using TZipEntries = std::vector<std::pair<std::string, std::string>>;

// An archive with the entries in this order, deflated unless stored.
inline void WriteZip(const std::string& path, const TZipEntries& entries, bool store = false) {
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    for (const auto& [name, data] : entries) {
        zip_source_t* s = zip_source_buffer(za, data.data(), data.size(), 0);
        const zip_int64_t i = zip_file_add(za, name.c_str(), s, 0);
        ASSERT_GE(i, 0);
        if (store) zip_set_file_compression(za, static_cast<zip_uint64_t>(i), ZIP_CM_STORE, 0);
    }
    ASSERT_EQ(zip_close(za), 0);
}

// Sets a 32-bit field of the named entry's local and central headers (offsets from each signature).
inline void PatchEntry(const std::string& path, const std::string& name, int localOffset, int centralOffset,
                       uint32_t value) {
    std::string z = TTempDir::ReadAll(path);
    std::string le;
    for (int i = 0; i < 4; ++i)
        le += static_cast<char>((value >> (8 * i)) & 0xFF);
    for (const auto& [sig, offset, nameAt] : {std::tuple{std::string("PK\3\4"), localOffset, 30},
                                              std::tuple{std::string("PK\1\2"), centralOffset, 46}}) {
        for (std::size_t at = z.find(sig); at != std::string::npos; at = z.find(sig, at + 1)) {
            if (z.compare(at + static_cast<std::size_t>(nameAt), name.size(), name) != 0) continue;
            z.replace(at + static_cast<std::size_t>(offset), 4, le);
        }
    }
    TTempDir::WriteAll(path, z);
}

// The bytes of the named entry, "" when the archive lacks it.
inline std::string ZipEntry(const std::string& path, const std::string& name) {
    int error = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY, &error);
    if (!za) return {};
    std::string out;
    if (zip_file_t* f = zip_fopen(za, name.c_str(), 0)) {
        char buf[65536];
        for (zip_int64_t n; (n = zip_fread(f, buf, sizeof buf)) > 0;)
            out.append(buf, static_cast<std::size_t>(n));
        zip_fclose(f);
    }
    zip_discard(za);
    return out;
}
