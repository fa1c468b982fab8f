// data_fixture.h - a fresh runtime in a temporary current folder for the data-layer tests,
// with helpers to define tables and to look at the files the engine writes.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/core.h"
#include "core/files.h"
#include "core/registers.h"
#include "core/reset.h"
#include "core/status.h"
#include "core/status_codes.h"
#include "core/strvalue.h"
#include "data/datafile.h"
#include "data/dictionary.h"
#include "data/recovery.h"
#include "support/str_text.h"
#include "support/temp_folder.h"

class DataTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(RuntimeReset(), 0);
        ASSERT_TRUE(folder_.Make("velmora-data-"));
        folder_.Enter();
        setenv("TEMP", folder_.path().c_str(), 1);
    }
    void TearDown() override {
        FileFailWritesAfter(0);
        DatReset();
        folder_.Remove();
    }

    static bool Exists(const std::string& name) { return std::filesystem::exists(name); }

    // The 32-bit little-endian integers of an index file.
    static std::vector<int32_t> Ints(const std::string& bytes) {
        std::vector<int32_t> out;
        for (size_t i = 0; i + 4 <= bytes.size(); i += 4) {
            uint32_t v = static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8 |
                         static_cast<uint8_t>(bytes[i + 2]) << 16 |
                         static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 3])) << 24;
            out.push_back(static_cast<int32_t>(v));
        }
        return out;
    }
    static std::string IndexBytes(const std::vector<int32_t>& ints) {
        std::string out;
        for (int32_t i : ints) {
            uint32_t v = static_cast<uint32_t>(i);
            for (int b = 0; b < 4; ++b) out.push_back(static_cast<char>((v >> (8 * b)) & 0xff));
        }
        return out;
    }

    // Table "items": CODE (1 byte, key 1) and NAME (9 bytes); record length 10.
    static void DefineItems() {
        ASSERT_EQ(DictAddFile(1, V("items"), V("")), 0);
        ASSERT_EQ(DictAddField(V("CODE"), 1, 'A'), 0);
        ASSERT_EQ(DictAddField(V("NAME"), 9, 'A'), 0);
        ASSERT_EQ(DictDefaultKeys(DictFileCount()), 0);
    }
    // Table "people": ID (4, key 1) and CITY (6, key 2 = CITY + ID); record length 10.
    static void DefinePeople() {
        ASSERT_EQ(DictAddFile(1, V("people"), V("")), 0);
        ASSERT_EQ(DictAddField(V("ID"), 4, 'A'), 0);
        ASSERT_EQ(DictAddField(V("CITY"), 6, 'A'), 0);
        KeySegment id{0, 4};
        KeySegment city[2] = {{4, 6}, {0, 4}};
        ASSERT_EQ(DictAddKey(DictFileCount(), 1, &id), 0);
        ASSERT_EQ(DictAddKey(DictFileCount(), 2, city), 0);
    }

    // Puts a whole record into copy 1 and inserts it; the insertion's result.
    static StatusCode Insert(u16 table, const std::string& record) {
        EXPECT_EQ(RecordPut(table, COPY_WORK, V(record)), 0);
        return DatInsert(table);
    }
    static std::string Work(u16 table) { return S(RecordCopy(table, COPY_WORK)); }
    static std::string Read(u16 table) { return S(RecordCopy(table, COPY_READ)); }

    TempFolder folder_;
};
