// The native methods as a strict virtual machine sees them: whatever fails, nothing is kept and nothing forbidden is
// done.
#include "tests/bindings/java/natives_fixture.h"

#include <functional>
#include <thread>

using namespace quorvanti::test;

namespace {

#ifdef QUORVANTI_SANITIZED
constexpr int kManyCalls = 2000;  // what one call keeps shows in few of them too
#else
constexpr int kManyCalls = 100000;
#endif

class Strict : public NativesTest {
protected:
    struct Method {
        const char* name;
        std::function<jobject(FakeJni&)> call;  // null also for false
    };
    // A successful call of every method.
    std::vector<Method> methods() const {
        const Natives& natives = natives_;
        const auto flag = [](FakeJni& jni, jboolean value) {
            return value == JNI_TRUE ? jni.string(u"true") : nullptr;
        };
        return {
            {"init", [=](FakeJni& jni) { return flag(jni, natives.init(jni.env(), nullptr, jni.string(u"again"))); }},
            {"getVersion", [=](FakeJni& jni) { return natives.getVersion(jni.env(), nullptr); }},
            {"evalLogonTicket",
             [=, ticket = logon_](FakeJni& jni) {
                 return natives.evalLogonTicket(jni.env(), nullptr, jni.string(ticket), jni.string(u"profile"),
                                                jni.string(u"secret"));
             }},
            {"evalAssertionTicket",
             [=, ticket = assertion_](FakeJni& jni) {
                 return natives.evalAssertionTicket(jni.env(), nullptr, jni.string(ticket), jni.string(u"profile"),
                                                    jni.string(u"secret"), jni.string(u"DEV"), jni.string(u"200"));
             }},
            {"evalJWToken",
             [=, token = token_](FakeJni& jni) {
                 return natives.evalJWToken(jni.env(), nullptr, jni.string(token), jni.string(u"uid"));
             }},
            {"getProperty",
             [=](FakeJni& jni) { return natives.getProperty(jni.env(), nullptr, jni.string(u"KAV_EXT_TRL")); }},
            {"setProperty",
             [=](FakeJni& jni) {
                 return flag(jni,
                             natives.setProperty(jni.env(), nullptr, jni.string(u"KAV_OWN_SYSID"), jni.string(u"DEV")));
             }},
            {"createAssertionTicket",
             [=](FakeJni& jni) {
                 return natives.createAssertionTicket(
                     jni.env(), nullptr, jni.string(u"PRD"), jni.string(u"100"), jni.string(u"keys"), nullptr,
                     jni.string(u"DEV"), jni.string(u"200"), jni.string(u"JDOE"), nullptr, nullptr, nullptr);
             }},
            {"loadKey",
             [=](FakeJni& jni) {
                 return flag(jni, natives.loadKey(jni.env(), nullptr, jni.bytes("key"), jni.string(u"secret"), 0, 2));
             }},
            {"parseCertificate",
             [=](FakeJni& jni) { return natives.parseCertificate(jni.env(), nullptr, jni.bytes("certificate"), 0); }},
        };
    }
    void SetUp() override {
        start();
        crypto_->certificateTexts["SUBJECT"] = "CN=Double";
        natives_.loadKey(env_, nullptr, jni_.bytes("key"), nullptr, 0, 2);
    }
    static bool isReference(const std::string& name) {
        return name != "init" && name != "setProperty" && name != "loadKey";
    }

    const std::u16string logon_ = *wide(signedTicket(logon()));
    const std::u16string assertion_ = *wide(signedTicket(TicketBuilder::assertion(std::time(nullptr), "DEV", "200")));
    // {"alg":"HS256"} . {"uid":"JDOE"} . value of the double
    const std::u16string token_ = u"eyJhbGciOiJIUzI1NiJ9.eyJ1aWQiOiJKRE9FIn0.dmFsdWUgb2YgdGhlIGRvdWJsZQ";
};
QUORVANTI_FOR_BOTH_CLASSES(Strict);

TEST_P(Strict, WhateverFailsNothingIsKeptAndNothingForbiddenIsDone) {
    for (const Method& method : methods()) {
        bool succeeded = false;
        for (int calls = 0; !succeeded; ++calls) {
            ASSERT_LT(calls, 40) << method.name;
            FakeJni jni;
            jni.failAfter(calls);
            const jobject result = method.call(jni);
            const std::string thrown = jni.takeException().value_or("");
            succeeded = thrown.empty();
            if (succeeded) {
                EXPECT_NE(result, nullptr) << method.name;
                if (isReference(method.name)) {
                    jni.release(result);
                }
            } else {
                EXPECT_EQ(result, nullptr) << method.name;
                EXPECT_EQ(thrown, "java/lang/OutOfMemoryError: fake") << method.name;
            }
            EXPECT_EQ(jni.complaints(), "") << method.name << ", failing after " << calls;
        }
    }
}

TEST_P(Strict, AFailureThatCannotBeThrownKeepsNothingEither) {
    for (int calls = 0; calls < 4; ++calls) {
        FakeJni jni;
        jni.failAfter(calls);
        EXPECT_EQ(natives_.evalLogonTicket(jni.env(), nullptr, jni.string(u"AAAA"), nullptr, nullptr), nullptr);
        EXPECT_TRUE(jni.takeException().has_value());
        EXPECT_EQ(jni.complaints(), "");
    }
}

TEST_P(Strict, NoMethodHoldsMoreThanThreeReferencesAtOnce) {
    for (const Method& method : methods()) {
        FakeJni jni;
        method.call(jni);
        EXPECT_LE(jni.mostReferences(), 3) << method.name;
    }
}

TEST_P(Strict, ManyCallsInOneFrameLeaveNoReference) {
    const std::vector<Method> all = methods();
    FakeJni jni;
    std::size_t calls = 0;
    while (calls < kManyCalls) {
        for (const Method& method : all) {
            FakeJni& frame = jni;
            const jobject result = method.call(frame);
            if (isReference(method.name)) {
                frame.release(result);
            }
            ++calls;
        }
        // One that is refused, too.
        natives_.evalLogonTicket(jni.env(), nullptr, jni.string(u"AAAA"), nullptr, nullptr);
        ++calls;
        ASSERT_TRUE(jni.takeException().has_value());
        ASSERT_EQ(jni.complaints(), "") << "after " << calls << " calls";
        jni.collect();
    }
    EXPECT_LE(jni.mostReferences(), 3);
}

TEST_P(Strict, ThreadsWithEnvironmentsOfTheirOwnDoNotDisturbEachOther) {
    const std::vector<Method> all = methods();
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            for (int turn = 0; turn < 30; ++turn) {
                FakeJni jni;
                for (const Method& method : all) {
                    const jobject result = method.call(jni);
                    EXPECT_NE(result, nullptr) << method.name;
                    if (isReference(method.name)) {
                        jni.release(result);
                    }
                    EXPECT_EQ(jni.takeException().value_or(""), "") << method.name;
                }
                EXPECT_EQ(jni.complaints(), "");
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(crypto_.overlappingCalls(), 0);
}

}  // namespace
