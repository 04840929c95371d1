// SPDX-License-Identifier: GPL-3.0-or-later
// Passwords remembered by MAC address: which one an open uses, when a typed one is kept and
// when a remembered one is forgotten; the passwords of a fleet run.

#include "OperationsFixture.h"
#include "support/MemoryPasswordStore.h"

namespace orvan::test {
namespace {

// The store's key for kMac: hyphens in place of colons and hex letters in upper case, as
// PasswordStoreKey gives it, so the tests read and seed store.m_passwords under this form.
constexpr const char* kMac = "00:90:D1:00:00:04";
constexpr const char* kKey = "00-90-D1-00-00-04";

// The prompt: answers from a list and keeps what it offered.
class CScriptedPrompt : public IPasswordPrompt {
public:
    // Each call records the offer, then answers with the entry at the same position: the first
    // call gets m_answers[0], the second m_answers[1]. Once the calls outnumber the answers it
    // returns nullopt, as a cancel does, so an empty m_answers cancels the first ask but still
    // records its offer.
    std::optional<CPromptAnswer> Ask(const std::string&, const CRememberOffer& offer) override {
        m_offers.push_back(offer);
        if (m_offers.size() > m_answers.size())
            return std::nullopt;
        return m_answers[m_offers.size() - 1];
    }
    std::vector<std::optional<CPromptAnswer>> m_answers;
    // Every offer passed to Ask, in call order; its size is how many times the prompt was shown.
    std::vector<CRememberOffer> m_offers;
};

// Either separator and either case of hex give one key, e.g. "00:90:d1:0a:0b:0c" becomes
// "00-90-D1-0A-0B-0C"; an empty, short, non-hex or seven-group address gives nullopt.
TEST(PasswordStoreKey, OneFormForEveryWayTheAddressIsWritten) {
    EXPECT_EQ(PasswordStoreKey("00:90:d1:0a:0b:0c"), "00-90-D1-0A-0B-0C");
    EXPECT_EQ(PasswordStoreKey("00-90-D1-0A-0B-0C"), "00-90-D1-0A-0B-0C");
    for (const char* pszBad : {"", "00:90:D1", "zz:90:D1:0A:0B:0C", "00:90:D1:0A:0B:0C:0D"})
        EXPECT_EQ(PasswordStoreKey(pszBad), std::nullopt) << pszBad;
}

// One row of the next test: the store's entry before the open, the prompt's scripted answers, and
// what must hold afterwards.
struct CRememberCase {
    const char* pszName;
    // Seeded under kKey before the open; nullopt leaves the store empty.
    std::optional<std::string> remembered;
    std::vector<std::optional<CPromptAnswer>> answers;
    // Compared with both the outcome and Session().IsOpen().
    bool bOk;
    std::size_t nPrompts;
    std::optional<std::string> after; // remembered afterwards
    // Only m_bUsedRemembered, m_bForgotten and m_bRemembered are compared; m_bRememberFailed is
    // expected false in every row.
    CRememberNote note;
};

// Each row runs twice, once with firmware 2.0 given in the request and once with none, so
// remembering must behave alike whether the version is listed or probed.
TEST_F(Operations, AnOpenUsesTheRememberedPasswordAndForgetsARefusedOne) {
    using A = CPromptAnswer;
    const CRememberCase cases[] = {
        {"typed and ticked",
         std::nullopt,
         {A{"vindle", true}},
         true,
         1,
         "vindle",
         {false, false, true, false}},
        {"typed, not ticked", std::nullopt, {A{"vindle", false}}, true, 1, std::nullopt, {}},
        {"a wrong one ticked is not kept",
         std::nullopt,
         {A{"wrong", true}},
         false,
         1,
         std::nullopt,
         {}},
        {"remembered: no prompt", "vindle", {}, true, 0, "vindle", {true, false, false, false}},
        {"refused: forgotten, then asked",
         "wrong",
         {A{"vindle", false}},
         true,
         1,
         std::nullopt,
         {false, true, false, false}},
        {"may not write: forgotten, the typed one kept",
         "public",
         {A{"vindle", true}},
         true,
         1,
         "vindle",
         {false, true, true, false}},
        {"refused and the prompt cancelled",
         "wrong",
         {std::nullopt},
         false,
         1,
         std::nullopt,
         {false, true, false, false}},
    };
    for (const bool bListed : {true, false}) {
        for (const CRememberCase& c : cases) {
            SCOPED_TRACE(std::string(c.pszName) + (bListed ? ", listed" : ", probed"));
            // A fresh store and prompt for each row, so no row sees an earlier row's entry or
            // offers.
            CMemoryPasswordStore store;
            if (c.remembered)
                store.m_passwords[kKey] = *c.remembered;
            CScriptedPrompt prompt;
            prompt.m_answers = c.answers;
            CRememberNote note;
            const std::optional<CFirmwareVersion> listed =
                bListed ? std::optional(FirmwareVersionOf(2, 0)) : std::nullopt;
            const COpenOutcome outcome = OpenRemembering(
                Session(), {"127.0.0.4", EAccess::Write, listed, {}}, kMac, store, prompt, note);
            EXPECT_EQ(outcome.m_bOk, c.bOk);
            EXPECT_EQ(Session().IsOpen(), c.bOk);
            // ASSERT returns from the whole test body when the prompt count is wrong, not just
            // from this row.
            ASSERT_EQ(prompt.m_offers.size(), c.nPrompts);
            // With a usable store and a known MAC, every offer shows the remember choice and
            // reports the store available.
            for (const CRememberOffer& offer : prompt.m_offers) {
                EXPECT_TRUE(offer.m_bShown);
                EXPECT_EQ(offer.m_eState, EStoreState::Available);
            }
            // The stored entry afterwards must match after: absent when after is nullopt,
            // otherwise exactly that password.
            const auto it = store.m_passwords.find(kKey);
            EXPECT_EQ(it == store.m_passwords.end() ? std::nullopt : std::optional(it->second),
                      c.after);
            EXPECT_EQ(note.m_bUsedRemembered, c.note.m_bUsedRemembered);
            EXPECT_EQ(note.m_bForgotten, c.note.m_bForgotten);
            EXPECT_EQ(note.m_bRemembered, c.note.m_bRemembered);
            EXPECT_FALSE(note.m_bRememberFailed);
            // The fixture's session is reused, so each row must leave it closed for the next open.
            Session().Close();
        }
    }
}

// Each row is one reason the store cannot be used. The ticked "vindle" is offered in every row,
// yet the store must stay empty while the open still succeeds.
TEST_F(Operations, WithoutAUsableStoreThePromptSaysWhyAndNothingIsKept) {
    // The keyring is not there, the MAC address is unknown, the keyring refuses the write,
    // firmware without a password.
    struct {
        const char* pszName;
        const char* pszAddress;
        // An empty string stands for a MAC address that is not known.
        std::string strMac;
        EStoreState eState;
        bool bRefuseWrites;
        std::size_t nPrompts;
        // The expected m_bShown and m_eState of the one offer; compared only when one prompt is
        // expected. "no keyring" shows the choice but reports NoService; "no MAC address" hides it
        // while the store stays Available.
        CRememberOffer offer;
        bool bRememberFailed;
    } const cases[] = {
        {"no keyring",
         "127.0.0.4",
         kMac,
         EStoreState::NoService,
         false,
         1,
         {true, EStoreState::NoService},
         false},
        {"no MAC address",
         "127.0.0.4",
         "",
         EStoreState::Available,
         false,
         1,
         {false, EStoreState::Available},
         false},
        {"the write fails",
         "127.0.0.4",
         kMac,
         EStoreState::Available,
         true,
         1,
         {true, EStoreState::Available},
         true},
        {"old firmware asks nothing",
         "127.0.0.2",
         kMac,
         EStoreState::Available,
         false,
         0,
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        CMemoryPasswordStore store;
        store.m_eState = c.eState;
        // When true the store refuses writes, the case in which the note must report
        // m_bRememberFailed.
        store.m_bRefuseWrites = c.bRefuseWrites;
        CScriptedPrompt prompt;
        // Rows that expect no prompt leave this answer unused.
        prompt.m_answers = {CPromptAnswer{"vindle", true}};
        CRememberNote note;
        const COpenOutcome outcome =
            OpenRemembering(Session(), {c.pszAddress, EAccess::Write, std::nullopt, {}}, c.strMac,
                            store, prompt, note);
        EXPECT_TRUE(outcome.m_bOk);
        ASSERT_EQ(prompt.m_offers.size(), c.nPrompts);
        if (c.nPrompts == 1) {
            EXPECT_EQ(prompt.m_offers[0].m_bShown, c.offer.m_bShown);
            EXPECT_EQ(prompt.m_offers[0].m_eState, c.offer.m_eState);
        }
        EXPECT_TRUE(store.m_passwords.empty());
        EXPECT_FALSE(note.m_bRemembered);
        EXPECT_EQ(note.m_bRememberFailed, c.bRememberFailed);
        // With no service or no MAC the store is never searched; m_nFinds counts its lookups.
        if (c.eState != EStoreState::Available || c.strMac.empty()) {
            EXPECT_EQ(store.m_nFinds, 0);
        }
        Session().Close();
    }
}

// An agent that drops a community it does not know: the remembered password goes
// unanswered. It may be the access point that is away, so it stays until a typed one opens.
class SilentOnWrongPassword : public StrictAgents {
protected:
    void SetUp() override { Begin({"--drop-bad-community"}); }
};

// The remembered "stale" goes unanswered here, and the cancelled prompt leaves it in place, since
// silence may mean the access point is away. Only when the typed "vindle" opens is "stale"
// dropped. The same note carries over both opens.
TEST_F(SilentOnWrongPassword, AnUnansweredRememberedPasswordIsKeptUntilATypedOneOpens) {
    const COpenRequest request{"127.0.0.2", EAccess::Write, FirmwareVersionOf(2, 0), {}};
    CMemoryPasswordStore store;
    store.m_passwords[kKey] = "stale";
    CRememberNote note;

    CScriptedPrompt cancelled;
    // cancelled has no answers, so its single Ask returns nullopt.
    EXPECT_FALSE(OpenRemembering(*m_pSession, request, kMac, store, cancelled, note).m_bOk);
    EXPECT_EQ(cancelled.m_offers.size(), 1u);
    // The key exists here, so operator[] reads it rather than inserting an entry.
    EXPECT_EQ(store.m_passwords[kKey], "stale");
    EXPECT_FALSE(note.m_bForgotten);

    CScriptedPrompt typed;
    typed.m_answers = {CPromptAnswer{"vindle", false}};
    EXPECT_TRUE(OpenRemembering(*m_pSession, request, kMac, store, typed, note).m_bOk);
    // The typed answer was not ticked, so nothing replaces the forgotten entry and the map is
    // empty.
    EXPECT_TRUE(store.m_passwords.empty());
    EXPECT_TRUE(note.m_bForgotten);
}

// Of four members, one has a remembered password, firmware 1.3 needs none, and the new MAC and the
// empty MAC share the one password set by SetAsked, so CountToAsk is 2.
TEST(FleetPasswords, RememberedOnesGoToTheirOwnAccessPointsAndThePromptIsForTheRest) {
    CMemoryPasswordStore store;
    store.m_passwords["00-90-D1-00-00-01"] = "first";
    const std::vector<CFleetPasswords::CMember> members{
        {"00:90:D1:00:00:01", FirmwareVersionOf(2, 0)}, // remembered
        {"00:90:D1:00:00:02", FirmwareVersionOf(2, 0)}, // asked for
        {"00:90:D1:00:00:03", FirmwareVersionOf(1, 3)}, // needs none
        {"", FirmwareVersionOf(2, 0)},                  // unknown MAC: asked for
    };
    CFleetPasswords passwords;
    passwords.Load(store, members);
    EXPECT_EQ(passwords.CountToAsk(members), 2u);
    passwords.SetAsked("asked");
    // The remembered member's source gives its own password and needs no prompt.
    EXPECT_EQ(passwords.SourceFor("00:90:D1:00:00:01")->Password("a"), "first");
    EXPECT_TRUE(passwords.SourceFor("00:90:D1:00:00:01")->KnowsPasswordWithoutAsking());
    EXPECT_EQ(passwords.SourceFor("00:90:D1:00:00:02")->Password("a"), "asked");
    // A member with no MAC falls back to the asked password.
    EXPECT_EQ(passwords.SourceFor("")->Password("a"), "asked");
    EXPECT_TRUE(passwords.HasRemembered("00:90:D1:00:00:01"));
    EXPECT_FALSE(passwords.HasRemembered("00:90:D1:00:00:02"));

    // Wiped after the run: no source gives a password any more.
    passwords.Wipe();
    // After Wipe neither remembered nor asked passwords are given.
    EXPECT_EQ(passwords.SourceFor("00:90:D1:00:00:01")->Password("a"), std::nullopt);
    EXPECT_FALSE(passwords.SourceFor("00:90:D1:00:00:02")->CanGivePassword());

    // A keyring that cannot be used: the prompt is for all that have a password.
    store.m_eState = EStoreState::NotAnswering;
    // With a store that is not answering, the remembered member cannot be read, so it joins the
    // count: 3, with the 1.3 member still left out.
    passwords.Load(store, members);
    EXPECT_EQ(passwords.CountToAsk(members), 3u);
}

} // namespace
} // namespace orvan::test
