// demo_app_test.cpp - the bundled demo application's dictionary, data and index files, read
// with the dictionary loader and the data-file engine exactly as shipped.
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "core/status.h"
#include "data/exprlink.h"
#include "data_fixture.h"
#include "expr/evaluate.h"
#include "expr/variables.h"
#include "formats/types.h"

namespace {

namespace fs = std::filesystem;

// The shipped application folder, found from this file's place in the source tree.
std::string AppFolder() {
    std::string self = __FILE__;
    return self.substr(0, self.rfind("/tests/data/")) + "/apps/velmora";
}

enum : u16 { kProducts = 1, kAccounts = 2, kOrders = 3, kDaily = 4 };

struct TableShape {
    u16 table;
    const char* name;
    std::vector<std::string> fields;
    u16 recordLength;
    std::vector<std::vector<u16>> keyFields;  // field numbers of each key's segments
    u32 records;
};

const std::vector<TableShape>& Shapes() {
    static const std::vector<TableShape> shapes = {
        {kProducts, "products", {"CODE", "NAME", "PRICE", "VAT"}, 37, {{1}, {2, 1}}, 45},
        {kAccounts, "accounts", {"CODE", "NAME", "KIND"}, 25, {{1}, {2}}, 10},
        {kOrders,
         "orders",
         {"NUMBER", "N_LINE", "DATE", "ACCOUNT", "QTY", "NAME", "CODE", "PRICE", "AMOUNT"},
         85,
         {{1, 2}, {3, 1, 2}},
         22},
        {kDaily, "daily", {"DAY", "NORDERS", "ITEMS", "TOTAL"}, 29, {{1}}, 3},
    };
    return shapes;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

class DemoAppTest : public DataTest {
  protected:
    void SetUp() override {
        DataTest::SetUp();
        // A copy, so that opening tables never touches the shipped files.
        for (const auto& entry : fs::directory_iterator(AppFolder()))
            if (entry.is_regular_file()) fs::copy_file(entry.path(), entry.path().filename());
        ASSERT_EQ(DictLoad(V(""), V("VL"), V("")), 0) << S(StatusDetail());
    }

    // Every record of a table in file order, as stored.
    static std::vector<std::string> Records(u16 table) {
        std::string bytes = ReadFile(Shipped(table, ".FD"));
        u16 length = DictFile(table).recordLength;
        std::vector<std::string> out;
        for (size_t at = 0; at + length <= bytes.size(); at += length)
            out.push_back(bytes.substr(at, length));
        return out;
    }
    static std::string Field(u16 table, const std::string& record, u16 field) {
        return record.substr(DictFieldOffset(table, field), DictFieldWidth(table, field));
    }
    static std::string Shipped(u16 table, const char* ext) {
        std::string name = S(DictFileName(table, DICT_NAME_STORED));
        std::transform(name.begin(), name.end(), name.begin(), ::toupper);
        return name + ext;
    }
    // A file of the current folder under any case (the engine names new files in lower case).
    static std::string Caseless(const std::string& name) {
        for (const auto& entry : fs::directory_iterator("."))
            if (strcasecmp(entry.path().filename().c_str(), name.c_str()) == 0)
                return entry.path().filename().string();
        return name;
    }
    static std::vector<std::string> Lines(const std::string& file) {
        std::string text = ReadFile(file);
        EXPECT_EQ(text.size() >= 2 ? text.substr(text.size() - 2) : "", "\r\n") << file;
        std::vector<std::string> lines;
        for (size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2)
            lines.push_back(text.substr(at, end - at));
        return lines;
    }
};

TEST_F(DemoAppTest, DictionaryDefinesTheTablesFieldsAndKeys) {
    ASSERT_EQ(DictFileCount(), Shapes().size());
    for (const TableShape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        FileDef def = DictFile(shape.table);
        EXPECT_EQ(S(DictFileName(shape.table, DICT_NAME_STORED)), shape.name);
        EXPECT_EQ(DictFileByName(V(shape.name)), shape.table);
        ASSERT_EQ(def.fieldCount, shape.fields.size());
        EXPECT_EQ(def.recordLength, shape.recordLength);
        ASSERT_EQ(def.keyCount, shape.keyFields.size());
        for (u16 k = 1; k <= def.keyCount; ++k) {
            KeyFieldList list = DictKeyFields(shape.table, k);
            EXPECT_EQ(list.status, 0);
            std::vector<u16> fields(list.fields, list.fields + list.count);
            EXPECT_EQ(fields, shape.keyFields[k - 1]) << "key " << k;
        }
        // Every field is reachable by name{table name} and name{table number}.
        for (u16 f = 1; f <= def.fieldCount; ++f) {
            const std::string& field = shape.fields[f - 1];
            EXPECT_EQ(S(DictFieldName(shape.table, f)), field);
            for (const std::string& ref : {field + "{" + shape.name + "}",
                                           field + "{" + std::to_string(shape.table) + "}"}) {
                FieldDef got = ParseFieldRef(V(ref));
                EXPECT_EQ(got.status, 0) << ref;
                EXPECT_EQ(got.file, shape.table) << ref;
                EXPECT_EQ(got.field, f) << ref;
            }
        }
    }
    EXPECT_EQ(DictLineField(kOrders), 2);  // orders are documents
    EXPECT_EQ(DictLineField(kProducts), 0xffff);
}

TEST_F(DemoAppTest, RelationsNameTheRelatedKeysAndFields) {
    EXPECT_EQ(RelationNumber(kOrders, kProducts, 1), DictFieldByName(kOrders, V("CODE")));
    EXPECT_EQ(S(RelationText(kOrders, kProducts, 1)), "CODE{3}");
    EXPECT_EQ(RelationNumber(kOrders, kAccounts, 2), DictFieldByName(kOrders, V("ACCOUNT")));
    EXPECT_EQ(S(RelationText(kOrders, kAccounts, 2)), "ACCOUNT{3}");
    EXPECT_EQ(S(DictRelations(kProducts)), "");
}

// Every table opens, its index holds every record once, and each key's list is in key order.
TEST_F(DemoAppTest, EveryTableOpensWithACompleteIndex) {
    for (const TableShape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        u16 t = shape.table;
        EXPECT_EQ(ReadFile(Shipped(t, ".FD")).size(), shape.records * shape.recordLength);
        ASSERT_EQ(DatOpen(t, DAT_READONLY), RESULT_FOUND);
        EXPECT_EQ(DatRecordCount(t), shape.records);
        for (u16 key = 1; key <= DictKeyCount(static_cast<i16>(t)); ++key) {
            DatCurrentKey(t, static_cast<i16>(key));
            std::set<u32> seen;
            std::string previous;
            for (u16 r = DatMove(t, MOVE_TOP); r == RESULT_FOUND; r = DatMove(t, MOVE_NEXT)) {
                std::string keyText = S(KeyText(t, key, RecordCopy(t, COPY_WORK)));
                EXPECT_LE(previous, keyText) << "key " << key;
                previous = keyText;
                EXPECT_TRUE(seen.insert(DatRecordNumber(t)).second);
            }
            EXPECT_EQ(seen.size(), shape.records) << "key " << key;
        }
        EXPECT_EQ(DatClose(t), 0);
    }
}

// The shipped index files are exactly what reorganising the data files produces.
TEST_F(DemoAppTest, IndexFilesAreTheEnginesOwn) {
    for (const TableShape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        std::string shipped = ReadFile(Shipped(shape.table, ".DIR"));
        std::string data = ReadFile(Shipped(shape.table, ".FD"));
        ASSERT_EQ(DatReorganize(shape.table, nullptr), 0);
        EXPECT_EQ(ReadFile(Caseless(Shipped(shape.table, ".DIR"))), shipped);
        EXPECT_EQ(ReadFile(Caseless(Shipped(shape.table, ".FD"))), data);
        std::vector<int32_t> header = Ints(shipped.substr(0, 8));
        EXPECT_EQ(header, (std::vector<int32_t>{0, static_cast<int32_t>(shape.records)}));
    }
}

TEST_F(DemoAppTest, FindsProductsByKeyAndThroughExpressions) {
    ASSERT_EQ(VariablesInit(), 0);
    DataRegisterWithExpr();
    ASSERT_EQ(DatOpen(kProducts, DAT_READONLY | DAT_CURRENT), RESULT_FOUND);
    ASSERT_EQ(DatFind(kProducts, 1, V("0103"), 0), RESULT_FOUND);
    EXPECT_EQ(S(FieldRead(kProducts, 2)), std::string("Caf\xe9 con leche") + std::string(10, ' '));
    EXPECT_EQ(S(FieldRead(kProducts, 3)), "   1.50");
    EXPECT_EQ(S(EvaluateString(V("PRICE{products}*2"))), "3");  // numeric fields read as numbers
    EXPECT_EQ(S(EvaluateString(V("VAT{1}"))), "10");
    EXPECT_EQ(S(EvaluateString(V("CODE{products}+'/'+NAME{PRODUCTS}"))),
              std::string("0103/Caf\xe9 con leche") + std::string(10, ' '));
    // A group's code is a prefix of its products' codes and sorts before them.
    ASSERT_EQ(DatFind(kProducts, 1, V("05"), 0), RESULT_FOUND);
    EXPECT_EQ(S(FieldRead(kProducts, 1)), "05  ");
    EXPECT_EQ(Trim(S(FieldRead(kProducts, 2))), "Postres");
    ASSERT_EQ(DatMove(kProducts, MOVE_NEXT), RESULT_FOUND);
    EXPECT_EQ(Trim(S(FieldRead(kProducts, 2))),
              "Cr\xe8me br\xfbl\xe9"
              "e");
    // By name (key 2), and keys that are not there.
    ASSERT_EQ(DatFind(kProducts, 2, V("Croissant"), 0), RESULT_FOUND);
    EXPECT_EQ(S(FieldRead(kProducts, 1)), "0401");
    EXPECT_EQ(DatFind(kProducts, 1, V("0109"), 0), RESULT_NOTFOUND);
    EXPECT_EQ(DatFind(kProducts, 1, V("0999"), 0), RESULT_END);
}

// Every value is in the stored form of its field's type, as FieldPut would have written it.
TEST_F(DemoAppTest, ValuesAreInTheirStoredForms) {
    for (const TableShape& shape : Shapes()) {
        SCOPED_TRACE(shape.name);
        for (const std::string& record : Records(shape.table)) {
            for (u16 f = 1; f <= shape.fields.size(); ++f) {
                std::string stored = Field(shape.table, record, f);
                if (Trim(stored).empty()) continue;
                char type = DictFieldType(shape.table, f);
                u16 width = DictFieldWidth(shape.table, f);
                EXPECT_EQ(S(FormatForType(type, V(Trim(stored)), width)), stored)
                    << shape.fields[f - 1] << " in [" << record << "]";
            }
        }
    }
}

// The product tree has two levels: every product belongs to a group, every group has products.
TEST_F(DemoAppTest, ProductTreeGroupsHoldTheProducts) {
    std::map<std::string, int> groups;
    std::vector<std::string> products;
    for (const std::string& r : Records(kProducts)) {
        std::string code = Trim(Field(kProducts, r, 1));
        ASSERT_TRUE(code.size() == 2 || code.size() == 4) << code;
        if (code.size() == 2) {
            groups[code] = 0;
            EXPECT_EQ(Trim(Field(kProducts, r, 3)), "") << "a group has no price";
        } else {
            products.push_back(code);
            EXPECT_NE(Trim(Field(kProducts, r, 3)), "") << code;
        }
    }
    for (const std::string& p : products) {
        ASSERT_TRUE(groups.count(p.substr(0, 2))) << p;
        ++groups[p.substr(0, 2)];
    }
    for (const auto& [code, count] : groups) EXPECT_GT(count, 0) << code;
    EXPECT_GE(groups.size(), 4u);
    EXPECT_GE(products.size(), 24u);
}

// Orders are documents: a header (N_LINE 0) with the account and the total, then lines 1..n
// whose products and prices are those of the product table.
TEST_F(DemoAppTest, OrdersAreConsistentDocuments) {
    std::map<std::string, std::pair<std::string, std::string>> catalogue;  // code: name, price
    for (const std::string& r : Records(kProducts))
        catalogue[Field(kProducts, r, 1)] = {Field(kProducts, r, 2), Trim(Field(kProducts, r, 3))};
    std::set<std::string> accounts;
    for (const std::string& r : Records(kAccounts)) accounts.insert(Field(kAccounts, r, 2));

    auto cents = [](const std::string& s) {
        std::string t = Trim(s);
        return std::stol(t.erase(t.find('.'), 1));
    };
    long total = 0, expectedLine = 0, lastNumber = 0;
    std::string headerTotal;
    for (const std::string& r : Records(kOrders)) {
        long number = std::stol(Field(kOrders, r, 1));
        long line = std::stol(Field(kOrders, r, 2));
        if (line == 0) {
            if (lastNumber != 0) {
                EXPECT_EQ(total, cents(headerTotal)) << "order " << lastNumber;
            }
            EXPECT_EQ(number, lastNumber + 1);
            EXPECT_EQ(accounts.count(Field(kOrders, r, 4)), 1u) << number;
            lastNumber = number;
            headerTotal = Field(kOrders, r, 9);
            total = 0;
            expectedLine = 1;
            continue;
        }
        EXPECT_EQ(number, lastNumber);
        EXPECT_EQ(line, expectedLine++);
        auto product = catalogue.find(Field(kOrders, r, 7));
        ASSERT_NE(product, catalogue.end()) << number << "/" << line;
        EXPECT_EQ(Field(kOrders, r, 6), product->second.first);
        EXPECT_EQ(Trim(Field(kOrders, r, 8)), product->second.second);
        long amount = std::stol(Field(kOrders, r, 5)) * cents(Field(kOrders, r, 8));
        EXPECT_EQ(cents(Field(kOrders, r, 9)), amount) << number << "/" << line;
        total += amount;
    }
    EXPECT_EQ(total, cents(headerTotal));
    // The next order takes its number from the last record by key 1.
    ASSERT_EQ(DatOpen(kOrders, DAT_READONLY), RESULT_FOUND);
    ASSERT_EQ(DatMove(kOrders, MOVE_BOTTOM), RESULT_FOUND);
    EXPECT_EQ(Trim(S(FieldRead(kOrders, 1))), std::to_string(lastNumber));
}

// The parameters of screen `number` of a parameter file, by name.
std::map<std::string, std::string> ScreenParameters(const std::vector<std::string>& lines,
                                                    int number) {
    std::map<std::string, std::string> params;
    char key[4];
    std::snprintf(key, sizeof key, "%02d ", number);
    for (const std::string& line : lines) {
        if (line.compare(0, 3, key) != 0) continue;
        size_t eq = line.find('=');
        if (eq != std::string::npos) params[line.substr(3, eq - 3)] = line.substr(eq + 1);
    }
    return params;
}

// The order menu's screen (VLMENU.PPN screen 2) names existing tables, a product tree whose
// key lengths are those of the product codes, and a line-entry screen that exists.
TEST_F(DemoAppTest, OrderMenuParametersNameTheTreeAndTheLineScreen) {
    std::map<std::string, std::string> params = ScreenParameters(Lines("VLMENU.PPN"), 2);
    std::stringstream open(params["OPEN$"]);
    for (std::string table; std::getline(open, table, ',');)
        EXPECT_NE(DictFileByName(V(table)), 0) << table;
    EXPECT_EQ(std::stoi(params["SOURCEFILE%"]), kProducts);
    EXPECT_EQ(params["MENU$"], "2,4");
    std::string windows = params["WINDOWS$"];
    EXPECT_EQ(std::count(windows.begin(), windows.end(), ','), 3) << "a maintenance dialog";
    std::string screen = windows.substr(0, windows.find(','));
    EXPECT_FALSE(ScreenParameters(Lines(screen + ".PPN"), 1).empty()) << screen;
    EXPECT_FALSE(Lines(screen + ".PAN").empty()) << screen;
}

// The day totals are those the related updates keep for the orders shipped.
TEST_F(DemoAppTest, DayTotalsAgreeWithTheOrders) {
    std::map<std::string, std::vector<long>> days;  // orders, items, cents
    auto cents = [](const std::string& s) {
        std::string t = Trim(s);
        return std::stol(t.erase(t.find('.'), 1));
    };
    for (const std::string& r : Records(kOrders)) {
        std::vector<long>& day = days[Field(kOrders, r, 3)];
        day.resize(3);
        if (std::stol(Field(kOrders, r, 2)) == 0) {
            ++day[0];
            day[2] += cents(Field(kOrders, r, 9));
        } else {
            day[1] += std::stol(Field(kOrders, r, 5));
        }
    }
    std::map<std::string, std::vector<long>> kept;
    for (const std::string& r : Records(kDaily))
        kept[Field(kDaily, r, 1)] = {std::stol(Field(kDaily, r, 2)), std::stol(Field(kDaily, r, 3)),
                                     cents(Field(kDaily, r, 4))};
    EXPECT_EQ(kept, days);
    EXPECT_NE(Lines("VLRELUP.DAT").size(), 0u);
}

// The menu file has one level: the order entry takes over the Menu module, so an entry
// without a call (a submenu) would open the order choice. Every entry names a known module,
// and the tables and screens its call names exist.
TEST_F(DemoAppTest, MenuFileIsOneLevelOfModuleCalls) {
    const std::string modules =
        ",Menu,Accept,AcceptRun,MantAux,MantMain,MantAuto,MantMovs,LnManMain,LnNavMain,PrcExec,"
        "Report,Reorg,Copy,FileTrans,Help,Perform,FontSet,WizzSelect,ExpEval,";
    std::vector<std::string> lines = Lines("VLMENU.PMT");
    ASSERT_FALSE(lines.empty());
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find('\t'), std::string::npos) << line;
        size_t comma = line.find(',');
        ASSERT_NE(comma, std::string::npos) << "an entry without a call: " << line;
        std::string call = line.substr(comma + 1);
        size_t cut = call.find_first_of(" ,");
        std::string module = call.substr(0, cut);
        EXPECT_NE(modules.find("," + module + ","), std::string::npos) << line;
        std::vector<std::string> fields;
        std::stringstream params(cut == std::string::npos ? "" : call.substr(cut + 1));
        for (std::string f; std::getline(params, f, ',');) fields.push_back(f);
        if (fields.size() >= 5) {
            EXPECT_NE(DictFileByName(V(fields[4])), 0) << line;
            EXPECT_FALSE(Lines(fields[0] + ".PAN").empty()) << line;
        }
    }
}

}  // namespace
