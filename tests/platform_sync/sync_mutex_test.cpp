// Mutexes and events: timed waits on the virtual clock, abandoned owners,
// owner-only release, the name namespace, handle reference counts, recorded
// security descriptors, and waits on several objects.
#include <cstring>
#include <thread>
#include <vector>

#include "tvrtest.h"
#include "win/windows.h"

namespace {

// Checks named and unnamed mutexes, events and the waits on them. Most waits run with a timeout of
// 0 or on the virtual clock, where a wait that can't succeed moves the time forward instead of
// blocking. Other owners are played by PlatHoldMutex or by short threads that are joined before
// their results are read. Ownership belongs to a thread, while the life of an object depends on
// its open handles, and many tests turn on that difference. Several tests share this name, so each
// closes its handles to leave the name free.
const WCHAR kName[] = u"Global\\TvrGetPrinterDataMutex";

class MutexTest : public PlatTest {};

TEST_F(MutexTest, MutexHeldElsewhereTimesOutOnTheVirtualClockAtNoCost) {
  PlatClockUseVirtual(TRUE);
  // Creates the mutex with an owner other than this thread, so the CreateMutexW below opens an
  // existing object and can't take it.
  ASSERT_TRUE(PlatHoldMutex(kName));
  HANDLE h = CreateMutexW(nullptr, FALSE, kName);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_TRUE(PlatMutexOwnedElsewhere(kName));
  const DWORD start = GetTickCount();
  EXPECT_EQ(WaitForSingleObject(h, 5000), static_cast<DWORD>(WAIT_TIMEOUT));
  // The full timeout has passed on the virtual clock, exactly to the millisecond.
  EXPECT_EQ(GetTickCount() - start, 5000u);
  EXPECT_FALSE(ReleaseMutex(h));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  // FALSE drops the mutex as a normal release, so the next wait reports WAIT_OBJECT_0. TRUE, as in
  // the next test, abandons it.
  ASSERT_TRUE(PlatDropMutex(kName, FALSE));
  EXPECT_FALSE(PlatMutexOwnedElsewhere(kName));
  EXPECT_EQ(WaitForSingleObject(h, 5000), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(GetTickCount() - start, 5000u) << "a wait that succeeds costs no time";
  EXPECT_TRUE(ReleaseMutex(h));
  EXPECT_TRUE(CloseHandle(h));
}

TEST_F(MutexTest, AbandonedByHolderGivesWaitAbandonedAndOwnership) {
  ASSERT_TRUE(PlatHoldMutex(kName));
  ASSERT_TRUE(PlatDropMutex(kName, TRUE));
  HANDLE h = CreateMutexW(nullptr, FALSE, kName);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "the abandoned mutex lives on";
  // WAIT_ABANDONED is still a successful wait: it grants ownership and has to be matched by a
  // release.
  EXPECT_EQ(WaitForSingleObject(h, 5000), static_cast<DWORD>(WAIT_ABANDONED));
  EXPECT_TRUE(ReleaseMutex(h)) << "the waiter became the owner";
  EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_OBJECT_0)) << "abandoned only once";
  EXPECT_TRUE(ReleaseMutex(h));
  CloseHandle(h);
}

TEST_F(MutexTest, ThreadEndingWhileOwningAbandonsTheMutex) {
  HANDLE h = CreateMutexW(nullptr, FALSE, nullptr);
  ASSERT_NE(h, nullptr);
  DWORD inThread = 0;
  // The thread takes the mutex and ends without releasing it. The join makes sure it has ended
  // before this thread waits.
  std::thread([&] { inThread = WaitForSingleObject(h, 0); }).join();
  ASSERT_EQ(inThread, static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_ABANDONED));
  EXPECT_TRUE(ReleaseMutex(h));
  CloseHandle(h);
}

TEST_F(MutexTest, OwnershipIsRecursiveAndOnlyTheOwnerReleases) {
  // TRUE makes this thread the owner at once with a count of 1. The wait below raises it to 2, so
  // two releases succeed and the third fails.
  HANDLE h = CreateMutexW(nullptr, TRUE, nullptr);
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_EQ(WaitForSingleObject(h, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  BOOL released = TRUE;
  DWORD error = 0;
  DWORD waited = 0;
  std::thread([&] {
    released = ReleaseMutex(h);
    // The last error is kept per thread, so it has to be read inside the thread that made the
    // call.
    error = GetLastError();
    waited = WaitForSingleObject(h, 0);
  }).join();
  EXPECT_FALSE(released);
  EXPECT_EQ(error, static_cast<DWORD>(ERROR_NOT_OWNER));
  EXPECT_EQ(waited, static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(ReleaseMutex(h));
  EXPECT_TRUE(ReleaseMutex(h));
  EXPECT_FALSE(ReleaseMutex(h)) << "released as often as taken";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_OWNER));
  CloseHandle(h);
}

TEST_F(MutexTest, NamesAreOneCaseSensitiveNamespaceWithPrefixesKept) {
  // This handle stays open through the whole test, so the name exists whenever a row tries to
  // create it again.
  HANDLE a = CreateMutexW(nullptr, FALSE, u"Global\\M");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(GetLastError(), 0u);
  const struct {
    const char* name;
    const WCHAR* other;
    bool same;
  } rows[] = {
      {"same name", u"Global\\M", true},
      {"other case", u"Global\\m", false},
      {"Local prefix", u"Local\\M", false},
      {"no prefix", u"M", false},
  };
  for (const auto& row : rows) {
    HANDLE b = CreateMutexW(nullptr, FALSE, row.other);
    ASSERT_NE(b, nullptr) << row.name;
    // Creation succeeds either way; only the last error tells an opened mutex from a new one. It
    // is read before CloseHandle can change it.
    EXPECT_EQ(GetLastError() == ERROR_ALREADY_EXISTS, row.same) << row.name;
    CloseHandle(b);
  }
  // The ANSI call reaches the same object, so both forms share one set of names.
  HANDLE ansi = CreateMutexA(nullptr, FALSE, "Global\\M");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  CloseHandle(ansi);
  // Events and mutexes share the names too. Asking for a mutex under the name of an event fails
  // instead of making a second object.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, u"Global\\E");
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, u"Global\\E"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  CloseHandle(event);
  CloseHandle(a);
}

TEST_F(MutexTest, TheMutexLivesUntilItsLastHandleCloses) {
  // Three handles are opened and closed in turn, and each open shows that the object outlived the
  // close before it. Once the last is closed the name is gone.
  HANDLE first = CreateMutexW(nullptr, FALSE, kName);
  HANDLE second = OpenMutexW(SYNCHRONIZE, FALSE, kName);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(first, second);
  EXPECT_TRUE(CloseHandle(first));
  HANDLE third = OpenMutexA(SYNCHRONIZE, FALSE, "Global\\TvrGetPrinterDataMutex");
  ASSERT_NE(third, nullptr);
  EXPECT_TRUE(CloseHandle(second));
  EXPECT_TRUE(CloseHandle(third));
  EXPECT_EQ(OpenMutexW(SYNCHRONIZE, FALSE, kName), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  // A handle that has been closed is refused, not taken for a new object.
  EXPECT_FALSE(CloseHandle(third));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  HANDLE fresh = CreateMutexW(nullptr, FALSE, kName);
  EXPECT_EQ(GetLastError(), 0u) << "a new mutex, not the old one";
  CloseHandle(fresh);
}

// A name's mutex made again after its last handle closed starts free and
// not abandoned, whatever the one before was left as, and an earlier owner's
// end does not touch it.
TEST_F(MutexTest, AMutexMadeAgainUnderItsNameStartsFresh) {
  HANDLE owned = CreateMutexW(nullptr, TRUE, kName);
  ASSERT_NE(owned, nullptr);
  EXPECT_TRUE(CloseHandle(owned)) << "closed while this thread owns it";
  DWORD created = 0, waited = 0;
  // The first owner is still running at this point, so its old ownership must not carry over to
  // the new mutex of the same name.
  std::thread([&] {
    HANDLE again = CreateMutexW(nullptr, FALSE, kName);
    created = GetLastError();
    waited = WaitForSingleObject(again, 0);
    CloseHandle(again);
  }).join();
  EXPECT_EQ(created, 0u) << "a new mutex";
  EXPECT_EQ(waited, static_cast<DWORD>(WAIT_OBJECT_0)) << "free and not abandoned";

  // Owned by a thread that ends after closing it: the next one is not
  // abandoned either; one taken again and kept across the end is.
  std::thread([] {
    HANDLE h = CreateMutexW(nullptr, FALSE, kName);
    WaitForSingleObject(h, 0);
    CloseHandle(h);
  }).join();
  HANDLE next = CreateMutexW(nullptr, FALSE, kName);
  EXPECT_EQ(GetLastError(), 0u);
  EXPECT_EQ(WaitForSingleObject(next, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(ReleaseMutex(next));
  std::thread([&] {
    // The handle "next" keeps the object alive, so each round opens the same mutex. Two rounds
    // release it and the third closes its handle while still owning it, so the mutex is abandoned
    // when the thread ends.
    for (int i = 0; i < 3; ++i) {
      HANDLE h = CreateMutexW(nullptr, FALSE, kName);
      WaitForSingleObject(h, 0);
      if (i < 2) ReleaseMutex(h);
      CloseHandle(h);
    }
  }).join();
  EXPECT_EQ(WaitForSingleObject(next, 0), static_cast<DWORD>(WAIT_ABANDONED)) << "the held one is abandoned";
  EXPECT_TRUE(ReleaseMutex(next));
  // The wait that found it abandoned counted as one ownership, which the release above has used
  // up.
  EXPECT_FALSE(ReleaseMutex(next));
  CloseHandle(next);
}

// The descriptor the spooler wrappers build: a DACL with one ACE that allows
// Everyone SYNCHRONIZE | MUTEX_MODIFY_STATE.
TEST_F(MutexTest, SecurityDescriptorGivenAtCreationIsRecordedSelfRelative) {
  // Room for exactly one entry: 8 bytes of ACL header and 20 of ACE, whose SID takes 12. The
  // alignment is needed because the buffer is used as an ACL with 32-bit fields.
  alignas(4) BYTE acl[28];
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  ASSERT_TRUE(AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
  ASSERT_TRUE(InitializeAcl(reinterpret_cast<PACL>(acl), sizeof(acl), ACL_REVISION));
  ASSERT_TRUE(AddAccessAllowedAce(reinterpret_cast<PACL>(acl), ACL_REVISION, SYNCHRONIZE | MUTEX_MODIFY_STATE, everyone));
  SECURITY_DESCRIPTOR sd;
  ASSERT_TRUE(InitializeSecurityDescriptor(&sd, SECURITY_DESCRIPTOR_REVISION));
  // This descriptor only points to the ACL, so the buffer must stay valid until the mutex has been
  // created.
  ASSERT_TRUE(SetSecurityDescriptorDacl(&sd, TRUE, reinterpret_cast<PACL>(acl), FALSE));
  SECURITY_ATTRIBUTES sa{sizeof(sa), &sd, TRUE};
  HANDLE h = CreateMutexW(&sa, FALSE, kName);
  ASSERT_NE(h, nullptr);
  // The mutex is closed and the SID freed before the record is read, so the record can't depend on
  // either of them.
  CloseHandle(h);
  FreeSid(everyone);

  BYTE copy[64];
  BOOL inherit = FALSE;
  // The copy is self-relative, with the ACL placed straight after the header: 20 + 28 = 48 bytes.
  ASSERT_EQ(PlatMutexSecurity(kName, copy, sizeof(copy), &inherit), 48u) << "kept after the mutex is gone";
  EXPECT_TRUE(inherit);
  const BYTE expected[48] = {
      0x01, 0x00, 0x04, 0x80,  0, 0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0,  0x14, 0, 0, 0,  // header: DACL at 20
      0x02, 0x00, 0x1C, 0x00, 0x01, 0x00, 0x00, 0x00,                                 // ACL
      0x00, 0x00, 0x14, 0x00, 0x01, 0x00, 0x10, 0x00,                                 // allowed ACE
      0x01, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,         // S-1-1-0
  };
  EXPECT_EQ(std::memcmp(copy, expected, sizeof(expected)), 0);
  // Starts as FALSE so that the call must set it for the check to pass.
  BOOL present = FALSE;
  BOOL defaulted = TRUE;
  PACL dacl = nullptr;
  ASSERT_TRUE(GetSecurityDescriptorDacl(copy, &present, &dacl, &defaulted));
  EXPECT_TRUE(present);
  // A self-relative descriptor stores offsets, so the pointer returned must lie inside the copy
  // and not in the original ACL buffer.
  EXPECT_EQ(reinterpret_cast<BYTE*>(dacl), copy + 20);

  HANDLE plain = CreateMutexW(nullptr, FALSE, u"Global\\Plain");
  // A mutex created without a descriptor has none recorded, which shows as a size of 0.
  EXPECT_EQ(PlatMutexSecurity(u"Global\\Plain", copy, sizeof(copy), nullptr), 0u);
  CloseHandle(plain);
}

TEST_F(MutexTest, InvalidDescriptorOrInjectedFailureRefusesTheMutex) {
  SECURITY_DESCRIPTOR sd{};
  // A revision other than SECURITY_DESCRIPTOR_REVISION makes the descriptor invalid, and the
  // create call must refuse it without making a mutex.
  sd.Revision = 7;
  SECURITY_ATTRIBUTES sa{sizeof(sa), &sd, FALSE};
  EXPECT_EQ(CreateMutexW(&sa, FALSE, kName), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_SECURITY_DESCR));
  // The injected failure is used up by the next call, so the create after it succeeds with the
  // same arguments.
  PlatFailCall("CreateMutexW", ERROR_ACCESS_DENIED, 1, 0);
  EXPECT_EQ(CreateMutexW(nullptr, FALSE, kName), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  HANDLE h = CreateMutexW(nullptr, FALSE, kName);
  EXPECT_NE(h, nullptr);
  CloseHandle(h);
}

TEST_F(MutexTest, EventsResetManuallyOrAutomatically) {
  const struct {
    const char* name;
    BOOL manual;
    // The result of the second wait after a single SetEvent. A manual event still satisfies it,
    // while an automatic one was reset by the first wait.
    DWORD second;
  } rows[] = {
      {"manual reset stays set", TRUE, WAIT_OBJECT_0},
      {"auto reset frees one wait", FALSE, WAIT_TIMEOUT},
  };
  PlatClockUseVirtual(TRUE);
  for (const auto& row : rows) {
    HANDLE e = CreateEventW(nullptr, row.manual, FALSE, nullptr);
    ASSERT_NE(e, nullptr) << row.name;
    EXPECT_EQ(WaitForSingleObject(e, 100), static_cast<DWORD>(WAIT_TIMEOUT)) << row.name;
    EXPECT_TRUE(SetEvent(e)) << row.name;
    EXPECT_EQ(WaitForSingleObject(e, 100), static_cast<DWORD>(WAIT_OBJECT_0)) << row.name;
    EXPECT_EQ(WaitForSingleObject(e, 100), row.second) << row.name;
    // Resetting succeeds even when the event is already unset, as it is in the automatic case.
    EXPECT_TRUE(ResetEvent(e)) << row.name;
    EXPECT_EQ(WaitForSingleObject(e, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << row.name;
    CloseHandle(e);
  }
}

TEST_F(MutexTest, WaitForMultipleObjectsAnyOrAll) {
  PlatClockUseVirtual(TRUE);
  HANDLE unset = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE set = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  HANDLE mutex = CreateMutexW(nullptr, FALSE, nullptr);
  const HANDLE any[] = {unset, set, mutex};
  // Only the event at index 1 is set. The mutex at index 2 is free as well, but the lowest index
  // wins and the mutex is not taken.
  EXPECT_EQ(WaitForMultipleObjects(3, any, FALSE, 10), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
  // The first event is unset, so waiting for all must time out although the other two are ready.
  EXPECT_EQ(WaitForMultipleObjects(3, any, TRUE, 10), static_cast<DWORD>(WAIT_TIMEOUT));
  BOOL mutexTaken = TRUE;
  // Another thread has to test this: the current thread could take the mutex again even if the
  // failed wait had left it owned.
  std::thread([&] { mutexTaken = WaitForSingleObject(mutex, 0) == WAIT_OBJECT_0 && ReleaseMutex(mutex); }).join();
  EXPECT_TRUE(mutexTaken) << "a failed wait-all takes nothing";
  SetEvent(unset);
  EXPECT_EQ(WaitForMultipleObjects(3, any, TRUE, 10), static_cast<DWORD>(WAIT_OBJECT_0));
  // The successful wait for all did take the mutex, so this thread must release it.
  EXPECT_TRUE(ReleaseMutex(mutex));
  const HANDLE twice[] = {set, set};
  // The same handle given twice in a wait for all is refused, even though the event is set.
  EXPECT_EQ(WaitForMultipleObjects(2, twice, TRUE, 0), WAIT_FAILED);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // A count of 0 is refused too, whatever the array holds.
  EXPECT_EQ(WaitForMultipleObjects(0, any, FALSE, 0), WAIT_FAILED);
  for (HANDLE h : any) CloseHandle(h);
}

TEST_F(MutexTest, BadHandlesFailTheWait) {
  const struct {
    const char* name;
    HANDLE handle;
  } rows[] = {
      {"null", nullptr},
      {"never made", reinterpret_cast<HANDLE>(0x7000)},
  };
  for (const auto& row : rows) {
    // Cleared for each row so that an error left by the row before can't satisfy the check.
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(row.handle, 0), WAIT_FAILED) << row.name;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << row.name;
  }
  HANDLE e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  // The handle is valid but belongs to an event, and a handle of the wrong kind gives the same
  // error as a bad one.
  EXPECT_FALSE(ReleaseMutex(e));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  CloseHandle(e);
  // A process handle is signalled when the process ends, so waiting on the current one times out.
  EXPECT_EQ(WaitForSingleObject(GetCurrentProcess(), 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "still running";
}

TEST_F(MutexTest, RealWaitModeLetsAnotherThreadSignal) {
  PlatClockUseVirtual(TRUE);
  // In this mode the wait blocks for another thread. Otherwise it could run out of virtual time
  // before the event is set.
  PlatClockSetWaitMode(PLAT_WAIT_REAL);
  HANDLE e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  DWORD result = WAIT_FAILED;
  std::thread waiter([&] { result = WaitForSingleObject(e, 20000); });
  // The order of the two threads does not matter: an automatic event stays set until a wait takes
  // it. The long timeout is only a limit for a failing run.
  SetEvent(e);
  waiter.join();
  EXPECT_EQ(result, static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(e);
}

// Ownership of mutexes depends on telling threads apart, so the ids must be nonzero, different,
// and stable within a thread.
TEST_F(MutexTest, ThreadIdsDifferBetweenThreads) {
  const DWORD mine = GetCurrentThreadId();
  DWORD other = 0;
  std::thread([&] { other = GetCurrentThreadId(); }).join();
  EXPECT_NE(mine, 0u);
  EXPECT_NE(other, 0u);
  EXPECT_NE(mine, other);
  EXPECT_EQ(GetCurrentThreadId(), mine);
}

TEST_F(MutexTest, OpenEventFindsOnlyALiveEventOfThatName) {
  // Opening never creates, so a name that is not in use gives ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Global\\Ev"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, u"Global\\Ev");
  ASSERT_NE(event, nullptr);
  HANDLE opened = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Global\\Ev");
  ASSERT_NE(opened, nullptr);
  // Each open gives a handle of its own, but setting the event through one satisfies a wait on the
  // other.
  EXPECT_NE(opened, event);
  EXPECT_TRUE(SetEvent(opened));
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  HANDLE mutex = CreateMutexW(nullptr, FALSE, u"Global\\Mx");
  // The name exists but belongs to a mutex, so the error differs from that of an unknown name.
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Global\\Mx"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  CloseHandle(mutex);
  CloseHandle(opened);
  CloseHandle(event);
  // Both handles are closed by now, so the event and its name are gone, although it was left set.
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Global\\Ev"), nullptr);
}

}  // namespace
