#pragma once
// The user's protected store for the proxy password: the desktop's secret service
// through qtkeychain. Nothing here ever falls back to a file in the clear; without a
// secret service the store is simply unavailable.
#include "platform/rtl/AnsiString.h"

class TCredentialStore {
public:
    virtual ~TCredentialStore() = default;
    // A secret service answers.
    virtual bool Available() = 0;
    // False when there is no entry or no store.
    virtual bool ReadPassword(AnsiString& password) = 0;
    // False when the store refused it or there is none.
    virtual bool WritePassword(const AnsiString& password) = 0;
    // Removes the entry; nothing happens when there is none.
    virtual void DeletePassword() = 0;
};

// The desktop's store, entry "ProxyPassword" of the service "Velmora".
class TKeychainCredentialStore : public TCredentialStore {
public:
    bool Available() override;
    bool ReadPassword(AnsiString& password) override;
    bool WritePassword(const AnsiString& password) override;
    void DeletePassword() override;
};

// The store the program uses: the desktop's unless one is set (tests set a fake).
TCredentialStore& CredentialStore();
// Null puts the desktop's store back. The caller keeps the object alive while set.
void SetCredentialStore(TCredentialStore* store);
