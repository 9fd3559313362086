/*
 * Checks the SHA-256 hex digest against known results and the exact text of the indented JSON
 * writer, down to member order and line ends.
 */
#include <gtest/gtest.h>

#include "platform/Digest.h"

TEST(Digest, Sha256KnownVectors) {
    struct Case {
        std::string input;
        const char* hex;
    };
    // The 56-letter input is a padding edge case: with the end marker and the 8-byte length it
    // needs 65 bytes, one more than a block, so a second block is used. The single zero byte shows
    // that the length comes from the string and not from a terminator.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {std::string("\0", 1), "6e340b9cffb37a989ca544e6bb780a2c78901d3fb33738768511a30617afa01d"},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::sha256Hex(c.input), c.hex) << c.input.substr(0, 20);
}

// An ordered_json is used because the plain json type sorts its members by name. In the last check
// the byte 0xff comes out as EF BF BD, the UTF-8 form of the replacement character U+FFFD.
TEST(Digest, IndentedJsonKeepsMemberOrderAndHasNoTrailingNewline) {
    nlohmann::ordered_json record = nlohmann::ordered_json::object();
    record["RemoveAds"] = false;
    record["Level"] = 1;
    record["Locked"] = {false, true};
    record["Empty"] = nlohmann::ordered_json::array();
    record["hashOfSaveData"] = "";
    EXPECT_EQ(engine::indentedJson(record),
              "{\n"
              "    \"RemoveAds\": false,\n"
              "    \"Level\": 1,\n"
              "    \"Locked\": [\n"
              "        false,\n"
              "        true\n"
              "    ],\n"
              "    \"Empty\": [],\n"
              "    \"hashOfSaveData\": \"\"\n"
              "}");
    // Text that is not UTF-8 is written, not thrown.
    EXPECT_EQ(engine::indentedJson(nlohmann::ordered_json(std::string("a\xff"))), "\"a\xEF\xBF\xBD\"");
}
