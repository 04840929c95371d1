// SPDX-License-Identifier: GPL-3.0-or-later
#include "operations/PasswordStore.h"

#include <algorithm>

#include "common/MacAddress.h"
#include "common/SecretMemory.h"
#include "operations/Fleet.h"
#include "rules/FirmwareRules.h"

namespace orvan {

namespace {

// A password known before the open: given without asking anybody.
class CGivenPassword : public IPasswordSource {
public:
    // Holds a reference to the caller's string, not a copy: each Password call reads that string,
    // so it must outlive this source.
    explicit CGivenPassword(const std::string& strPassword) : m_strPassword(strPassword) {}
    // The address is ignored. An empty password counts as none, so the open gets nullopt rather
    // than an empty string.
    std::optional<std::string> Password(const std::string&) override {
        if (m_strPassword.empty())
            return std::nullopt;
        return m_strPassword;
    }
    // Both answers are false for an empty password, which matches the nullopt from Password.
    bool CanGivePassword() const override { return !m_strPassword.empty(); }
    bool KnowsPasswordWithoutAsking() const override { return !m_strPassword.empty(); }

private:
    const std::string& m_strPassword;
};

// The prompt, keeping what was typed until the open tells whether to remember it.
class CPromptSource : public IPasswordSource {
public:
    // The offer is copied, so the box state the prompt sees is fixed when the source is made.
    CPromptSource(IPasswordPrompt& prompt, const CRememberOffer& offer)
        : m_prompt(prompt), m_offer(offer) {}
    // What was typed stays in m_strTyped until OpenRemembering has decided whether to store it; it
    // is wiped here either way.
    ~CPromptSource() override { WipeSecret(m_strTyped); }
    CPromptSource(const CPromptSource&) = delete;
    CPromptSource& operator=(const CPromptSource&) = delete;

    // Each call asks the prompt again. A cancel returns nullopt and leaves m_bAsked and the
    // earlier typed text unchanged.
    std::optional<std::string> Password(const std::string& strAddress) override {
        std::optional<CPromptAnswer> answer = m_prompt.Ask(strAddress, m_offer);
        if (!answer)
            return std::nullopt;
        m_bAsked = true;
        // Remembering needs the tick, a shown box and an available store. A box shown with a store
        // in NoService is never acted on. The box is shown only when a key exists, so
        // Remember(*key) in OpenRemembering is only reached with a key.
        m_bRemember =
            answer->m_bRemember && m_offer.m_bShown && m_offer.m_eState == EStoreState::Available;
        // Text typed on an earlier attempt is wiped before a retry's answer replaces it.
        WipeSecret(m_strTyped);
        m_strTyped = answer->m_strPassword;
        // The answer's copy is moved out and then wiped, so only m_strTyped and the returned value
        // still hold the password.
        std::optional<std::string> password = std::move(answer->m_strPassword);
        WipeSecret(answer->m_strPassword);
        return password;
    }

    bool m_bAsked = false;
    bool m_bRemember = false;
    std::string m_strTyped;

private:
    IPasswordPrompt& m_prompt;
    CRememberOffer m_offer;
};

} // namespace

// Both the colon form the access point reports and the dash form returned here are accepted, so a
// stored key passed back in maps to itself. The second parse is only tried on 17-character text:
// six two-digit groups and five separators.
std::optional<std::string> PasswordStoreKey(const std::string& strMac) {
    std::optional<CMacAddress> mac = ParseReportedMac(strMac);
    if (!mac && strMac.size() == 17)
        mac = ParseMacListText(strMac);
    if (!mac)
        return std::nullopt;
    return FormatMacListText(*mac);
}

// Find gives nullopt both when nothing is remembered and when the store fails, so false does not
// prove the store is empty.
bool IsRemembered(IPasswordStore& store, const std::string& strKey) {
    std::optional<std::string> password = store.Find(strKey);
    if (!password)
        return false;
    WipeSecret(*password);
    return true;
}

bool ReplaceRememberedPassword(IPasswordStore& store, const std::string& strMac,
                               const std::string& strNewPassword) {
    const std::optional<std::string> key = PasswordStoreKey(strMac);
    // Only an existing entry is replaced. An unusable MAC, an unavailable store or no entry leave
    // the store untouched and return false.
    if (!key || store.State() != EStoreState::Available || !IsRemembered(store, *key))
        return false;
    return store.Remember(*key, strNewPassword);
}

bool IsPasswordRefusal(const COutcome& outcome) {
    return outcome.m_eFailure == EFailure::PasswordRefused ||
           outcome.m_eFailure == EFailure::WriteAccessRefused;
}

COpenOutcome OpenRemembering(CSession& session, const COpenRequest& request,
                             const std::string& strMac, IPasswordStore& store,
                             IPasswordPrompt& prompt, CRememberNote& note) {
    // Reset so that flags from an earlier call never carry over.
    note = {};
    const std::optional<std::string> key = PasswordStoreKey(strMac);
    std::string strRemembered;
    // The wiper clears strRemembered on every return, including the early ones below.
    const CSecretWiper wiper(strRemembered);
    bool bHadRemembered = false;
    if (key && store.State() == EStoreState::Available) {
        if (std::optional<std::string> found = store.Find(*key)) {
            strRemembered = *found;
            WipeSecret(*found);
            // An empty stored password is treated as none, so the open goes straight to the
            // prompt.
            bHadRemembered = !strRemembered.empty();
        }
    }
    if (bHadRemembered) {
        CGivenPassword given(strRemembered);
        COpenOutcome outcome = OpenAccessPoint(session, request, given);
        // This counts only when the open succeeded and the access point actually took a password.
        note.m_bUsedRemembered = outcome.m_bOk && outcome.m_bPasswordEntered;
        // A success, or an open that never used the password, ends here and leaves the store as it
        // is.
        if (outcome.m_bOk || !outcome.m_bPasswordEntered)
            return outcome;
        // A refusal forgets the password at once. Clearing bHadRemembered stops the later branch
        // from forgetting it a second time.
        if (IsPasswordRefusal(outcome)) {
            store.Forget(*key);
            note.m_bForgotten = true;
            bHadRemembered = false;
        } else if (outcome.m_eFailure != EFailure::NoAnswerWithPassword) {
            // Not the password's fault: asking for another would not help.
            return outcome;
        }
    }

    CRememberOffer offer;
    // With no key the box is hidden, so nothing typed can be remembered.
    offer.m_bShown = key.has_value();
    if (key)
        offer.m_eState = store.State();
    CPromptSource source(prompt, offer);
    COpenOutcome outcome = OpenAccessPoint(session, request, source);
    // A failed open, or one that never asked, leaves the store untouched: nothing typed is stored
    // before it has been proven.
    if (!outcome.m_bOk || !source.m_bAsked)
        return outcome;
    // A ticked box overwrites any remembered password with the one just typed.
    if (source.m_bRemember) {
        if (store.Remember(*key, source.m_strTyped))
            note.m_bRemembered = true;
        else
            note.m_bRememberFailed = true;
    } else if (bHadRemembered) {
        // The typed one opened it where the remembered one got no answer: that was stale.
        store.Forget(*key);
        note.m_bForgotten = true;
    }
    return outcome;
}

CFleetPasswords::~CFleetPasswords() {
    Wipe();
}

// Each call starts empty. When the store is unavailable, every member falls back to the asked
// password.
void CFleetPasswords::Load(IPasswordStore& store, const std::vector<CMember>& members) {
    Wipe();
    if (store.State() != EStoreState::Available)
        return;
    for (const CMember& member : members) {
        const std::optional<std::string> key = PasswordStoreKey(member.m_strMac);
        // A key already held is not looked up again when several members share it.
        if (!key || m_remembered.count(*key) != 0)
            continue;
        if (std::optional<std::string> found = store.Find(*key)) {
            // Empty stored passwords are not kept, so those members still count as needing the
            // asked one.
            if (!found->empty())
                m_remembered[*key] = *found;
            WipeSecret(*found);
        }
    }
}

std::size_t CFleetPasswords::CountToAsk(const std::vector<CMember>& members) const {
    return static_cast<std::size_t>(
        std::count_if(members.begin(), members.end(), [this](const CMember& member) {
            // Example: three members, one on firmware without passwords and one with a remembered
            // password, give a count of 1.
            return SupportsPassword(member.m_firmware) && !HasRemembered(member.m_strMac);
        }));
}

void CFleetPasswords::SetAsked(const std::string& strPassword) {
    // The previous asked password is wiped before it is replaced.
    WipeSecret(m_strAsked);
    m_strAsked = strPassword;
}

bool CFleetPasswords::HasRemembered(const std::string& strMac) const {
    const std::optional<std::string> key = PasswordStoreKey(strMac);
    return key && m_remembered.count(*key) != 0;
}

// A remembered password comes first, otherwise the asked one, which gives nullopt until SetAsked
// is called. Each source refers to a string held here, so it must not be used after this object is
// destroyed or after Load, SetAsked or Wipe.
std::unique_ptr<IPasswordSource> CFleetPasswords::SourceFor(const std::string& strMac) const {
    const std::optional<std::string> key = PasswordStoreKey(strMac);
    if (key) {
        const auto it = m_remembered.find(*key);
        if (it != m_remembered.end())
            return std::make_unique<CGivenPassword>(it->second);
    }
    return std::make_unique<CGivenPassword>(m_strAsked);
}

void CFleetPasswords::Wipe() {
    // Each password's bytes are wiped before the map is cleared, then the asked one is wiped. Load
    // and the destructor both rely on this.
    for (auto& [strKey, strPassword] : m_remembered)
        WipeSecret(strPassword);
    m_remembered.clear();
    WipeSecret(m_strAsked);
}

} // namespace orvan
