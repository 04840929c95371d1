// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/KeychainPasswordStore.h"

#include <memory>

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusReply>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include "common/SecretMemory.h"

namespace orvan {

namespace {

// Every job names this service; together with the key the caller passes, it selects the one
// keyring entry that is read, written or deleted.
const QString kService = QStringLiteral("OrvanAP");
// The D-Bus name State looks for on the session bus, either registered now or listed as
// activatable.
const QString kSecretService = QStringLiteral("org.freedesktop.secrets");

// What a job left behind; shared, because a job that outlives its wait still ends.
struct CJobResult {
    // Set only by the finished handler, so after the loop Run can tell a job that ended from one
    // that was still running at the timeout.
    bool m_bFinished = false;
    QKeychain::Error m_eError = QKeychain::NoError;
    std::string m_strSecret;
    // The read secret is wiped when the last owner of the shared result lets go of it, whether
    // that is Run or the job's finished handler.
    ~CJobResult() { WipeSecret(m_strSecret); }
};

// Overwrites every byte with zero, then empties the array.
void WipeBytes(QByteArray& bytes) {
    bytes.fill('\0');
    bytes.clear();
}

} // namespace

CKeychainPasswordStore::CKeychainPasswordStore(int nTimeoutMs) : m_nTimeoutMs(nTimeoutMs) {}

// The answer is cached in m_state after the first call. Run also overwrites it when a job times
// out or finds no backend, so later calls return that state without asking the bus again.
EStoreState CKeychainPasswordStore::State() {
    if (m_state)
        return *m_state;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface()) {
        m_state = EStoreState::NoSessionBus;
        return *m_state;
    }
    QDBusConnectionInterface* pBus = bus.interface();
    const QDBusReply<bool> registered = pBus->isServiceRegistered(kSecretService);
    const bool bRunning = registered.isValid() && registered.value();
    bool bStartable = false;
    // The activatable list is asked for only when the service is not running: a Secret Service
    // that D-Bus can start on demand counts as available.
    if (!bRunning) {
        const QDBusReply<QStringList> startable = pBus->activatableServiceNames();
        bStartable = startable.isValid() && startable.value().contains(kSecretService);
    }
    m_state = bRunning || bStartable ? EStoreState::Available : EStoreState::NoService;
    return *m_state;
}

CKeychainPasswordStore::EJobEnd CKeychainPasswordStore::Run(QKeychain::Job* pJob,
                                                            std::string* pSecret) {
    // Shared with the handler, so a job that finishes after the timeout writes into a live result
    // and not into a Run call that has already returned.
    auto pResult = std::make_shared<CJobResult>();
    QEventLoop loop;
    // Becomes null once loop is destroyed at Run's return, so a late finished signal does not quit
    // a loop that is gone.
    QPointer<QEventLoop> pLoop(&loop);
    // The job deletes itself when it ends, also after the wait gave up on it.
    pJob->setAutoDelete(true);
    // pJob is the context object, so the connection goes away with the job when it deletes itself.
    QObject::connect(pJob, &QKeychain::Job::finished, pJob, [pResult, pLoop](QKeychain::Job* p) {
        pResult->m_bFinished = true;
        pResult->m_eError = p->error();
        if (auto* pRead = qobject_cast<QKeychain::ReadPasswordJob*>(p);
            pRead && p->error() == QKeychain::NoError) {
            // The secret is copied into the shared result and the local array is zeroed straight
            // away.
            QByteArray bytes = pRead->binaryData();
            pResult->m_strSecret.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            WipeBytes(bytes);
        }
        if (pLoop)
            pLoop->quit();
    });
    // The timer belongs to loop and dies with it. If the job has not ended after m_nTimeoutMs, it
    // ends the wait.
    QTimer::singleShot(m_nTimeoutMs, &loop, &QEventLoop::quit);
    pJob->start();
    // A job can finish during start(). A quit before exec() has no effect, so running the loop
    // then would wait out the whole timeout.
    if (!pResult->m_bFinished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    // Timed out: NotAnswering stays in m_state, so every later Find, Remember and Forget stops at
    // its State check for the rest of the run.
    if (!pResult->m_bFinished) {
        m_state = EStoreState::NotAnswering;
        return EJobEnd::Failed;
    }
    switch (pResult->m_eError) {
    case QKeychain::NoError:
        if (pSecret)
            *pSecret = pResult->m_strSecret;
        return EJobEnd::Done;
    // A missing entry is not a failure of the store. Forget counts it as success, and Find returns
    // no password.
    case QKeychain::EntryNotFound:
        return EJobEnd::NotFound;
    // No backend: NoService is cached for every later call.
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        m_state = EStoreState::NoService;
        return EJobEnd::Failed;
    // Any other error marks the whole store Failed, not just this request.
    default:
        m_state = EStoreState::Failed;
        return EJobEnd::Failed;
    }
}

// Returns nullopt when the store is unavailable, when there is no entry, and when the read fails;
// the caller cannot tell these apart.
std::optional<std::string> CKeychainPasswordStore::Find(const std::string& strKey) {
    if (State() != EStoreState::Available)
        return std::nullopt;
    auto* pJob = new QKeychain::ReadPasswordJob(kService);
    pJob->setKey(QString::fromStdString(strKey));
    std::string strSecret;
    if (Run(pJob, &strSecret) != EJobEnd::Done)
        return std::nullopt;
    // The moved-from strSecret is wiped as well, in case it still holds any of the bytes.
    std::optional<std::string> found(std::move(strSecret));
    WipeSecret(strSecret);
    return found;
}

bool CKeychainPasswordStore::Remember(const std::string& strKey, const std::string& strPassword) {
    if (State() != EStoreState::Available)
        return false;
    auto* pJob = new QKeychain::WritePasswordJob(kService);
    pJob->setKey(QString::fromStdString(strKey));
    // The access point's bytes as they are: passwords are single-byte text.
    QByteArray bytes(strPassword.data(), static_cast<qsizetype>(strPassword.size()));
    pJob->setBinaryData(bytes);
    WipeBytes(bytes);
    // True only when the job ended without error; a timeout also marks the store NotAnswering.
    return Run(pJob) == EJobEnd::Done;
}

bool CKeychainPasswordStore::Forget(const std::string& strKey) {
    if (State() != EStoreState::Available)
        return false;
    auto* pJob = new QKeychain::DeletePasswordJob(kService);
    pJob->setKey(QString::fromStdString(strKey));
    // Deleting an entry that is not there counts as success: only Failed returns false.
    return Run(pJob) != EJobEnd::Failed;
}

} // namespace orvan
