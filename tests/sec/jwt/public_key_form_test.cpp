#include "sec/jwt/public_key_form.h"

#include "tests/support/command.h"
#include "tests/support/temporary_directory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace quorvanti::test {
namespace {

std::span<const std::uint8_t> bytesOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

using Words = std::vector<std::string>;

void openssl(Words words) {
    words.insert(words.begin(), "openssl");
    const CommandResult result = runCommand(words);
    ASSERT_EQ(result.exitCode, 0) << words[1] << ": " << result.err;
}

bool isPublic(std::string_view key) {
    return isPublicKeyForm(bytesOf(key));
}

TEST(PublicKeyForm, IsSeenInWhatOpensslWrites) {
    const TemporaryDirectory directory;
    const std::string key = directory.file("key");
    const std::string certificate = directory.file("certificate");
    const std::string out = directory.file("out");
    const std::string coded = directory.file("coded");
    for (const Words& algorithm : {Words{"RSA", "-pkeyopt", "rsa_keygen_bits:1024"},
                                   Words{"EC", "-pkeyopt", "ec_paramgen_curve:P-256"}, Words{"ED25519"}}) {
        Words words{"genpkey", "-quiet", "-out", key, "-algorithm"};
        words.insert(words.end(), algorithm.begin(), algorithm.end());
        openssl(words);
        openssl({"req", "-x509", "-key", key, "-subj", "/CN=test", "-out", certificate});
        const bool isRsa = algorithm[0] == "RSA";
        std::vector<Words> commands = {{"pkey", "-in", key, "-pubout"},
                                       {"pkey", "-in", key, "-pubout", "-outform", "DER"},
                                       {"x509", "-in", certificate},
                                       {"x509", "-in", certificate, "-outform", "DER"},
                                       {"x509", "-in", certificate, "-text"},
                                       {"x509", "-in", certificate, "-trustout"},
                                       {"req", "-new", "-key", key, "-subj", "/CN=test"}};
        if (isRsa) {
            commands.push_back({"rsa", "-in", key, "-RSAPublicKey_out"});
            commands.push_back({"rsa", "-in", key, "-RSAPublicKey_out", "-outform", "DER"});
        }
        const auto expectPublic = [&algorithm](const std::string& file, const Words& command) {
            const std::string text = readFile(file);
            ASSERT_GT(text.size(), 40U) << algorithm[0] << testing::PrintToString(command);
            EXPECT_TRUE(isPublic(text)) << algorithm[0] << testing::PrintToString(command);
            EXPECT_TRUE(isPublic(text + "\n")) << algorithm[0] << testing::PrintToString(command);
        };
        for (Words command : commands) {
            command.insert(command.end(), {"-out", out});
            openssl(command);
            expectPublic(out, command);
            if (std::find(command.begin(), command.end(), "DER") != command.end()) {
                openssl({"base64", "-in", out, "-out", coded});
                expectPublic(coded, command);
                openssl({"base64", "-A", "-in", out, "-out", coded});
                expectPublic(coded, command);
            }
        }
        // A private key is nobody's trap: whoever has it may sign.
        for (const char* form : {"PEM", "DER"}) {
            openssl({"pkey", "-in", key, "-outform", form, "-out", out});
            EXPECT_FALSE(isPublic(readFile(out))) << algorithm[0] << form;
        }
        if (isRsa) {
            openssl({"rsa", "-traditional", "-in", key, "-outform", "DER", "-out", out});
            EXPECT_FALSE(isPublic(readFile(out)));
        }
    }
}

TEST(PublicKeyForm, IsNotSeenInSecrets) {
    for (const std::string_view key :
         {"", "secret", "0", "M", "MIIB", "MIIBIjANBgkqhkiG9w0BAQEFAAOCAQ8A", "-----BEGIN SECRET-----", "-----BEGIN ",
          "-----BEGIN PUBLIC KEY", "-----BEGIN PRIVATE KEY-----\nMII=\n-----END PRIVATE KEY-----\n", "0\x80",
          "0\x02\x02\x00"}) {
        EXPECT_FALSE(isPublic(key)) << key;
    }
    std::mt19937 random(5);
    for (int round = 0; round < 100'000; ++round) {
        std::string key(16 + random() % 64, '0');
        for (std::size_t at = 1; at < key.size(); ++at) {
            key[at] = static_cast<char>(random());
        }
        key[1] = static_cast<char>(key.size() - 2);  // as near to DER as chance may come
        EXPECT_FALSE(isPublic(key)) << round;
    }
}

TEST(PublicKeyForm, IsReadWithinItsBytes) {
    const TemporaryDirectory directory;
    openssl({"req", "-x509", "-newkey", "rsa:1024", "-noenc", "-keyout", directory.file("key"), "-subj", "/CN=test",
             "-outform", "DER", "-out", directory.file("der")});
    const std::string der = readFile(directory.file("der"));
    ASSERT_TRUE(isPublic(der));
    for (std::size_t length = 0; length < der.size(); ++length) {
        const auto block = std::make_unique<std::uint8_t[]>(length);  // its own block: reading behind it would be seen
        std::copy_n(der.data(), length, block.get());
        EXPECT_FALSE(isPublicKeyForm({block.get(), length})) << length;
    }
    for (std::size_t at = 0; at < der.size(); ++at) {
        std::string changed = der;
        for (const int byte : {0x00, 0x7F, 0x80, 0x81, 0x88, 0x89, 0xFF}) {
            changed[at] = static_cast<char>(byte);
            isPublic(changed);  // whatever it is, the sanitizers watch
        }
    }
}

TEST(PublicKeyForm, GivesTheCertificateOfAText) {
    const TemporaryDirectory directory;
    const std::string pem = directory.file("pem");
    const std::string key = directory.file("key");
    openssl({"req", "-x509", "-newkey", "rsa:1024", "-noenc", "-keyout", key, "-subj", "/CN=test", "-out", pem});
    openssl({"x509", "-in", pem, "-outform", "DER", "-out", directory.file("der")});
    openssl({"base64", "-in", directory.file("der"), "-out", directory.file("base64")});
    openssl({"x509", "-in", pem, "-text", "-out", directory.file("text")});
    openssl({"pkey", "-in", key, "-pubout", "-out", directory.file("public")});
    openssl({"pkey", "-in", key, "-pubout", "-outform", "DER", "-out", directory.file("publicDer")});
    openssl({"base64", "-in", directory.file("publicDer"), "-out", directory.file("public64")});
    const std::string der = readFile(directory.file("der"));
    const auto certificateOf = [&](const std::string& text) {
        const auto bytes = certificateOfText(bytesOf(text));
        return std::string(bytes.begin(), bytes.end());
    };
    const std::string text = readText(pem);
    EXPECT_EQ(certificateOf(text), der);
    EXPECT_EQ(certificateOf(readFile(directory.file("base64"))), der);
    EXPECT_EQ(certificateOf(readFile(directory.file("text"))), der);
    EXPECT_EQ(certificateOf(readFile(directory.file("key")) + text), der);
    std::string windows;
    for (const char c : text) {
        windows += c == '\n' ? "\r\n" : std::string(1, c);
    }
    EXPECT_EQ(certificateOf(windows), der);
    for (const std::string& other : {std::string(), std::string("secret"), readFile(directory.file("public")),
                                     readFile(directory.file("public64")), readFile(directory.file("key")), der}) {
        EXPECT_EQ(certificateOf(other), "");
    }
}

TEST(PublicKeyForm, TakesManyBlocksInLinearTime) {
    std::string text;
    for (int block = 0; block < 100'000; ++block) {
        text += "-----BEGIN X-----";
    }
    EXPECT_FALSE(isPublic(text));
}

}  // namespace
}  // namespace quorvanti::test
