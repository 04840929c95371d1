// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/FirmwareVersion.h"
#include "operations/OpenAccessPoint.h"

// Passwords remembered outside the program (the desktop's keyring), keyed by the access
// point's MAC address: which one an open uses, when one is remembered and when forgotten.

namespace orvan {

// Why the store cannot be used; Available when it can.
enum class EStoreState {
    Available,
    NoSessionBus, // no desktop session to ask
    NoService,    // nobody on the session keeps secrets
    NotAnswering, // the keyring did not answer in time
    Failed,       // it answered with an error
};

// Where remembered passwords are kept. Keys are PasswordStoreKey's; a store never writes a
// password anywhere else.
class IPasswordStore {
public:
    virtual ~IPasswordStore() = default;
    virtual EStoreState State() = 0;
    // nullopt when none is remembered, or the store could not be asked (State says why).
    virtual std::optional<std::string> Find(const std::string& strKey) = 0;
    virtual bool Remember(const std::string& strKey, const std::string& strPassword) = 0;
    // True when none is remembered afterwards.
    virtual bool Forget(const std::string& strKey) = 0;
};

// The key of an access point: its MAC address as "00-90-D1-00-01-02", from the form the
// access point reports (00:90:D1:00:01:02) or that one; nullopt for a text that is no MAC
// address (nothing is remembered for it).
std::optional<std::string> PasswordStoreKey(const std::string& strMac);

// Whether a store holds a password for the key; the password itself is wiped at once.
bool IsRemembered(IPasswordStore& store, const std::string& strKey);

// After the access point took a new password: one remembered for strMac is replaced by it,
// so that the next open needs no prompt and none is refused; nothing is remembered where
// nothing was. True when the store now holds the new one.
bool ReplaceRememberedPassword(IPasswordStore& store, const std::string& strMac,
                               const std::string& strNewPassword);

// What the prompt offers besides the password: a box to remember it, enabled or with
// the reason why not.
struct CRememberOffer {
    bool m_bShown = false;
    EStoreState m_eState = EStoreState::Available;
};

struct CPromptAnswer {
    std::string m_strPassword;
    bool m_bRemember = false;
};

// The user's prompt for one access point's password.
class IPasswordPrompt {
public:
    virtual ~IPasswordPrompt() = default;
    // nullopt when the user cancelled.
    virtual std::optional<CPromptAnswer> Ask(const std::string& strAddress,
                                             const CRememberOffer& offer) = 0;
};

// What became of the remembered password in an open.
struct CRememberNote {
    bool m_bUsedRemembered = false; // opened with the remembered one, without asking
    bool m_bForgotten = false;      // the remembered one was refused and forgotten
    bool m_bRemembered = false;     // the password typed was remembered
    bool m_bRememberFailed = false; // it was to be remembered, but the store failed
};

// Whether an open failed because the access point does not take the password given.
bool IsPasswordRefusal(const COutcome& outcome);

// Opens like OpenAccessPoint, with the password remembered for strMac first (no prompt).
// When the access point refuses it, it is forgotten and the prompt asked; when it goes
// unanswered, the prompt is asked and the remembered one kept unless the typed one opens
// (then it is replaced when the box was ticked, forgotten when not). A typed password is
// remembered only when the box was ticked and the password opened the access point. An
// empty or unusable strMac neither finds nor remembers (the prompt shows no box).
COpenOutcome OpenRemembering(CSession& session, const COpenRequest& request,
                             const std::string& strMac, IPasswordStore& store,
                             IPasswordPrompt& prompt, CRememberNote& note);

// The passwords of a fleet run: each member's remembered one, and the one asked for the
// rest. Filled on the thread that owns the store, then only read by the jobs.
class CFleetPasswords {
public:
    struct CMember {
        std::string m_strMac;
        CFirmwareVersion m_firmware;
    };
    CFleetPasswords() = default;
    ~CFleetPasswords();
    CFleetPasswords(const CFleetPasswords&) = delete;
    CFleetPasswords& operator=(const CFleetPasswords&) = delete;

    // Wipes what was held and looks up each member's remembered password.
    void Load(IPasswordStore& store, const std::vector<CMember>& members);
    // The members the prompt is for: a firmware with a password and none remembered.
    std::size_t CountToAsk(const std::vector<CMember>& members) const;
    void SetAsked(const std::string& strPassword);
    bool HasRemembered(const std::string& strMac) const;
    // The source of a member's job: its remembered password, else the asked one.
    std::unique_ptr<IPasswordSource> SourceFor(const std::string& strMac) const;
    void Wipe();

private:
    std::map<std::string, std::string> m_remembered; // by key
    std::string m_strAsked;
};

} // namespace orvan
