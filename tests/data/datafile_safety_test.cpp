// datafile_safety_test.cpp - tables across crashes, faults and processes: lock files of
// running and ended processes, interrupted reorganisations, failed opens, two processes
// changing one table, kills at random points, failing writes and a file system that runs full.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>
#include <sstream>

#include "data_fixture.h"

namespace {

// people: ID (4, key 1) and CITY (6, key 2 = CITY + ID).
std::string Person(const std::string& id, const std::string& city) {
    std::string r = id;
    r.resize(4, ' ');
    r += city;
    r.resize(10, ' ');
    return r;
}
using Model = std::map<std::string, std::string>;  // ID -> record

// A child process running `body` (it ends with _exit, never returning into the test).
// With `wait`, the child signals through the pipe once `body` reached its waiting point.
class Child {
  public:
    template <typename Body>
    explicit Child(Body body) {
        int ready[2], go[2];
        if (pipe(ready) != 0 || pipe(go) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(go[1]);
            readyFd_ = ready[1];
            goFd_ = go[0];
            int code = body(*this);
            _exit(code);
        }
        close(ready[1]);
        close(go[0]);
        readyFd_ = ready[0];
        goFd_ = go[1];
    }
    ~Child() {
        if (pid_ > 0) Kill();
    }
    // In the child: tells the parent it got here, then waits until the parent releases it.
    void Ready() const {
        char c = 'r';
        if (write(readyFd_, &c, 1) != 1) _exit(3);
        if (read(goFd_, &c, 1) < 0) _exit(3);
    }
    // In the parent.
    bool WaitReady() const {
        char c = 0;
        return read(readyFd_, &c, 1) == 1;
    }
    int Release() {
        char c = 'g';
        if (write(goFd_, &c, 1) != 1) return -1;
        return Wait();
    }
    int Wait() {
        int status = 0;
        if (pid_ <= 0 || waitpid(pid_, &status, 0) != pid_) return -1;
        pid_ = -1;
        close(readyFd_);
        close(goFd_);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // Ends the child as kill -9 does; its exit code, 128 + 9 when the kill ended it.
    int Kill() {
        if (pid_ <= 0) return -1;
        kill(pid_, SIGKILL);
        return Wait();
    }

  private:
    pid_t pid_ = -1;
    int readyFd_ = -1, goFd_ = -1;
};

class SafetyTest : public DataTest {
  protected:
    // Every record by key 1 (a scan), each found again by both keys with the same bytes.
    ::testing::AssertionResult Holds(const Model& model) {
        Model seen;
        DatCurrentKey(1, 1);
        for (StatusCode r = DatMove(1, MOVE_TOP); r == RESULT_FOUND; r = DatMove(1, MOVE_NEXT))
            seen[Work(1).substr(0, 4)] = Work(1);
        if (seen != model)
            return ::testing::AssertionFailure()
                   << seen.size() << " records by key 1, " << model.size() << " expected";
        for (const auto& [id, record] : model) {
            if (DatFind(1, 1, V(record.substr(0, 4)), 0) != RESULT_FOUND || Work(1) != record)
                return ::testing::AssertionFailure() << "key 1 misses " << id;
            std::string key2 = record.substr(4, 6) + record.substr(0, 4);
            if (DatFind(1, 2, V(key2), 0) != RESULT_FOUND || Work(1) != record)
                return ::testing::AssertionFailure() << "key 2 misses " << id;
        }
        if (DatRecordCount(1) != model.size())
            return ::testing::AssertionFailure() << DatRecordCount(1) << " records counted";
        return ::testing::AssertionSuccess();
    }
    static StatusCode Put(const std::string& record) {
        RecordPut(1, COPY_WORK, V(record));
        return DatInsert(1);
    }
};

TEST_F(SafetyTest, LockOfARunningProcessRefusesAndOfAnEndedOneIsStale) {
    DefinePeople();
    ASSERT_EQ(DatOpen(1, 0), RESULT_END);
    ASSERT_EQ(Put(Person("P1", "OSLO")), RESULT_FOUND);
    ASSERT_EQ(DatFind(1, 1, V("P1"), 0), RESULT_FOUND);
    Child holder([](Child& me) {
        if (DatOpen(1, DAT_EXCLUSIVE) > RESULT_END) return 1;
        me.Ready();
        return 0;
    });
    ASSERT_TRUE(holder.WaitReady());
    EXPECT_EQ(DatLockStateOf(1), DatLockState::Held);
    EXPECT_FALSE(DatRecoveryNeeded(1));
    // A refused open leaves the open table as it was, its record copies included.
    EXPECT_EQ(DatOpen(1, DAT_EXCLUSIVE), PERMISSIONDENIED);
    EXPECT_TRUE(DatIsOpen(1));
    EXPECT_EQ(Work(1), Person("P1", "OSLO"));
    ASSERT_EQ(DatClose(1), 0);
    EXPECT_EQ(DatReorganize(1, nullptr), PERMISSIONDENIED);  // its writes would be lost
    EXPECT_FALSE(Exists("people.TMP"));
    EXPECT_EQ(DatUnlockStale(1), PERMISSIONDENIED);
    EXPECT_TRUE(Exists("people.lock"));
    EXPECT_EQ(DatRecover(1), PERMISSIONDENIED);
    EXPECT_EQ(DatCheck(1, nullptr, nullptr), 0);  // in use: nothing wrong, nothing checked

    holder.Kill();  // ends as kill -9: the lock file stays, its owner byte is free
    EXPECT_TRUE(Exists("people.lock"));
    EXPECT_EQ(DatLockStateOf(1), DatLockState::Stale);
    EXPECT_TRUE(DatRecoveryNeeded(1));
    EXPECT_EQ(DatCheck(1, nullptr, nullptr), PERMISSIONDENIED);
    EXPECT_EQ(DatRecover(1), DAT_REPAIRED);
    EXPECT_FALSE(Exists("people.lock"));
    EXPECT_EQ(DatOpen(1, DAT_EXCLUSIVE), RESULT_FOUND);
}

TEST_F(SafetyTest, FailedOpensLeaveNoLockFile) {
    DefinePeople();
    std::filesystem::create_directory("people.FD");  // a folder cannot be opened as data
    EXPECT_EQ(DatOpen(1, DAT_EXCLUSIVE), STATUS_NONE);
    EXPECT_FALSE(Exists("people.lock"));
    std::filesystem::remove("people.FD");

    // A full disk: the lock file's blank cannot be written.
    Child full([](Child&) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {0, 0};
        setrlimit(RLIMIT_FSIZE, &limit);
        return DatOpen(1, DAT_EXCLUSIVE) >= TYPEMISMATCH ? 0 : 1;
    });
    EXPECT_EQ(full.Wait(), 0);
    EXPECT_FALSE(Exists("people.lock"));
    EXPECT_EQ(DatOpen(1, DAT_EXCLUSIVE), RESULT_END);
}

// A reorganisation keeps the owner byte of its copy: while it runs, other opens wait (175);
// killed, it leaves a copy nobody holds, which the next open puts back.
TEST_F(SafetyTest, InterruptedReorganisationIsRolledBack) {
    DefinePeople();
    ASSERT_EQ(DatOpen(1, 0), RESULT_END);
    Model model;
    for (int i = 0; i < 40; ++i) {
        std::string record = Person("R" + std::to_string(i), i % 2 ? "OSLO" : "ROMA");
        model[record.substr(0, 4)] = record;
        ASSERT_EQ(Put(record), RESULT_FOUND);
    }
    ASSERT_EQ(DatFind(1, 1, V("R7"), 0), RESULT_FOUND);
    ASSERT_EQ(DatDelete(1, 0), 0);
    model.erase("R7  ");
    ASSERT_EQ(DatClose(1), 0);
    static Child* self = nullptr;
    Child reorganiser([](Child& me) {
        self = &me;
        StatusCode s = DatReorganize(1, [](u32 record, u32) {
            if (record == 20) self->Ready();  // half copied: waits here until killed
        });
        return s == 0 ? 0 : 1;
    });
    ASSERT_TRUE(reorganiser.WaitReady());
    EXPECT_TRUE(Exists("people.TMP"));
    EXPECT_EQ(DatOpen(1, 0), PERMISSIONDENIED);
    EXPECT_FALSE(DatRecoveryNeeded(1));
    reorganiser.Kill();
    EXPECT_TRUE(DatRecoveryNeeded(1));
    ASSERT_EQ(DatOpen(1, 0), RESULT_FOUND);
    EXPECT_FALSE(Exists("people.TMP"));
    EXPECT_TRUE(Holds(model));
    ASSERT_EQ(DatClose(1), 0);
    EXPECT_EQ(DatReorganize(1, nullptr), 0);  // and the next reorganisation works
    ASSERT_EQ(DatOpen(1, 0), RESULT_FOUND);
    EXPECT_TRUE(Holds(model));
}

// Three digits of base 36: distinct four-byte IDs for tens of thousands of records.
std::string Base36(int n) {
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    return {digits[n / 1296 % 36], digits[n / 36 % 36], digits[n % 36]};
}

// A record that another process deleted and reused since this one read it is not written
// over: the rewrite and the deletion answer "Concurrent Change" (7) and change nothing.
TEST_F(SafetyTest, RewriteOfARecordAnotherProcessReusedIsRefused) {
    DefinePeople();
    ASSERT_EQ(DatOpen(1, 0), RESULT_END);
    ASSERT_EQ(Put(Person("P1", "OSLO")), RESULT_FOUND);
    ASSERT_EQ(Put(Person("P2", "ROMA")), RESULT_FOUND);
    ASSERT_EQ(DatFind(1, 1, V("P1"), 0), RESULT_FOUND);  // record 0, as this process saw it
    Child other([](Child&) {
        if (DatOpen(1, 0) != RESULT_FOUND || DatFind(1, 1, StrLit("P1"), 0) != RESULT_FOUND ||
            DatDelete(1, 0) != 0)
            return 1;
        RecordPut(1, COPY_WORK, StrLit("Q9  LIMA  "));
        return DatInsert(1) == RESULT_FOUND && DatClose(1) == 0 ? 0 : 2;  // reuses record 0
    });
    ASSERT_EQ(other.Wait(), 0);
    std::string before = ReadFile("people.FD");
    ASSERT_EQ(before.substr(0, 10), Person("Q9", "LIMA"));
    RecordPut(1, COPY_WORK, V(Person("P1", "PARIS")));
    EXPECT_EQ(DatRewrite(1), RESULT_CONCURRENT);
    EXPECT_EQ(DatDelete(1, 0), RESULT_CONCURRENT);
    EXPECT_EQ(ReadFile("people.FD"), before);
    // The next open finds what the other process left.
    ASSERT_EQ(DatClose(1), 0);
    ASSERT_EQ(DatOpen(1, 0), RESULT_FOUND);
    EXPECT_TRUE(Holds({{"P2  ", Person("P2", "ROMA")}, {"Q9  ", Person("Q9", "LIMA")}}));
}

// Random inserts, rewrites and deletes of one process's own records; each record's last
// state goes into a file of its own when the process ends.
int ChangeOwnRecords(char owner, unsigned seed, int steps) {
    std::mt19937 random(seed);
    static const char* cities[] = {"OSLO", "ROMA", "BERLIN", "PARIS"};
    if (DatOpen(1, 0) > RESULT_END) return 1;
    Model mine;
    int next = 0;
    for (int step = 0; step < steps; ++step) {
        unsigned op = static_cast<unsigned>(random() % 10);
        if (op < 6 || mine.empty()) {
            std::string id = std::string(1, owner) + Base36(next++);
            std::string record = Person(id, cities[random() % 4]);
            RecordPut(1, COPY_WORK, StrMake(record.data(), 10));
            if (DatInsert(1) != RESULT_FOUND) return 2;
            mine[id] = record;
            continue;
        }
        auto it = mine.begin();
        std::advance(it, random() % mine.size());
        if (DatFind(1, 1, StrMake(it->first.data(), 4), 0) != RESULT_FOUND) return 3;
        if (op < 8) {
            std::string record = Person(it->first, cities[random() % 4]);
            RecordPut(1, COPY_WORK, StrMake(record.data(), 10));
            if (DatRewrite(1) != 0) return 4;
            it->second = record;
        } else {
            if (DatDelete(1, 0) != 0) return 5;
            mine.erase(it);
        }
    }
    if (DatClose(1) != 0) return 6;
    std::string out;
    for (const auto& [id, record] : mine) out += record;
    WriteFile(std::string("model-") + owner, out);
    return 0;
}

TEST_F(SafetyTest, TwoProcessesChangingOneTableLoseNothing) {
    DefinePeople();
    Child a([](Child&) { return ChangeOwnRecords('A', 1, 3000); });
    Child b([](Child&) { return ChangeOwnRecords('B', 2, 3000); });
    ASSERT_EQ(a.Wait(), 0);
    ASSERT_EQ(b.Wait(), 0);
    Model model;
    for (const char* file : {"model-A", "model-B"}) {
        std::string bytes = ReadFile(file);
        for (size_t at = 0; at + 10 <= bytes.size(); at += 10)
            model[bytes.substr(at, 4)] = bytes.substr(at, 10);
    }
    ASSERT_GT(model.size(), 1000u);
    ASSERT_EQ(DatOpen(1, 0), RESULT_FOUND);
    EXPECT_TRUE(Holds(model));
}

// The journal of the crash test: a line before each operation and "." after it, written
// straight to the file so that a kill loses nothing that was written.
struct Journal {
    int fd = -1;
    void Line(const std::string& text) const {
        std::string line = text + "\n";
        if (write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(9);
    }
};

// Runs random operations until killed: inserts of new IDs, rewrites of the city (key 2),
// deletes, closes and reopens, reorganisations; the table open shared or exclusive.
int TortureRun(const Model& start, int* nextId, unsigned seed, bool exclusive) {
    std::mt19937 random(seed);
    static const char* cities[] = {"OSLO", "ROMA", "BERLIN", "PARIS", "LIMA"};
    Journal journal{open("journal", O_WRONLY | O_APPEND | O_CREAT, 0644)};
    u16 flags = exclusive ? DAT_EXCLUSIVE : 0;
    if (DatOpen(1, flags) > RESULT_END) return 1;
    Model model = start;
    for (;;) {
        unsigned op = static_cast<unsigned>(random() % 100);
        if (op < 50 || model.empty()) {
            std::string record = Person("T" + Base36((*nextId)++), cities[random() % 5]);
            journal.Line("I " + record);
            RecordPut(1, COPY_WORK, StrMake(record.data(), 10));
            if (DatInsert(1) != RESULT_FOUND) return 2;
            model[record.substr(0, 4)] = record;
        } else if (op < 96) {
            auto it = model.begin();
            std::advance(it, random() % model.size());
            if (DatFind(1, 1, StrMake(it->first.data(), 4), 0) != RESULT_FOUND) return 3;
            if (op < 75) {
                std::string record = Person(it->first, cities[random() % 5]);
                journal.Line("R " + record);
                RecordPut(1, COPY_WORK, StrMake(record.data(), 10));
                if (DatRewrite(1) != 0) return 4;
                it->second = record;
            } else {
                journal.Line("D " + it->second);
                if (DatDelete(1, 0) != 0) return 5;
                model.erase(it);
            }
        } else if (op < 99) {
            journal.Line("C");
            if (DatClose(1) != 0 || DatOpen(1, flags) > RESULT_END) return 6;
        } else {
            journal.Line("Z");
            if (DatReorganize(1, nullptr) != 0 || DatOpen(1, flags) > RESULT_END) return 7;
        }
        journal.Line(".");
    }
}

// The journal replayed: the model after every completed operation, and the one the
// operation in flight would give (the same when none was in flight).
void Replay(const std::string& journal, Model* done, Model* inFlight) {
    std::istringstream in(journal);
    std::string line, pending;
    auto apply = [](Model& m, const std::string& op) {
        if (op.size() < 12) return;
        std::string record = op.substr(2, 10);
        if (op[0] == 'D')
            m.erase(record.substr(0, 4));
        else
            m[record.substr(0, 4)] = record;
    };
    while (std::getline(in, line)) {
        if (line == ".") {
            apply(*done, pending);
            pending.clear();
        } else {
            pending = line;
        }
    }
    *inFlight = *done;
    apply(*inFlight, pending);
}

TEST_F(SafetyTest, KilledAtRandomPointsLosesNoCompletedChange) {
    DefinePeople();
    std::mt19937 random(4711);
    Model model;
    int nextId = 0;
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        WriteFile("journal", "");
        bool exclusive = round % 2 == 1;
        unsigned seed = static_cast<unsigned>(random());
        Child run([&](Child&) { return TortureRun(model, &nextId, seed, exclusive); });
        // Killed once the run has journalled a random amount of work (at most two seconds on),
        // so that slow machines and sanitizer builds stop it at random points too.
        size_t target = 200 + random() % 6000;
        for (int waited = 0; waited < 2000 && ReadFile("journal").size() < target; ++waited)
            usleep(1000);
        usleep(static_cast<useconds_t>(random() % 3000));
        ASSERT_EQ(run.Kill(), 128 + SIGKILL) << "the run stopped on its own";
        Model done = model, inFlight;
        Replay(ReadFile("journal"), &done, &inFlight);
        std::string journal = ReadFile("journal");
        nextId += static_cast<int>(std::count(journal.begin(), journal.end(), 'I'));
        // No person renames, deletes or edits anything: the open repairs what it finds.
        ASSERT_EQ(DatOpen(1, 0),
                  model.empty() && done.empty() && inFlight.empty() ? RESULT_END : RESULT_FOUND);
        ::testing::AssertionResult first = Holds(done);
        if (!first) {
            ASSERT_TRUE(Holds(inFlight)) << first.message();
            done = inFlight;
        }
        ASSERT_EQ(DatClose(1), 0);
        EXPECT_EQ(DatUnlockStale(1), 0);  // what an exclusive open that was killed leaves
        EXPECT_EQ(DatCheck(1, nullptr, nullptr), 0);
        model = done;
    }
    EXPECT_GT(model.size(), 100u);
}

// Every write of a run failing in turn (the record writes of the changes and the index
// write of the close): each change reports its failure or is kept, and after the process ends
// without closing, the next open finds exactly the changes that reported success.
TEST_F(SafetyTest, EachFailingWriteLosesOnlyItsOwnChange) {
    DefinePeople();
    for (int k = 0;; ++k) {
        SCOPED_TRACE(k);
        for (const char* f : {"people.FD", "people.DIR", "people.lock"}) std::remove(f);
        ASSERT_EQ(DatOpen(1, DAT_EXCLUSIVE), RESULT_END);
        Model model;
        for (const char* id : {"P1", "P2", "P3"}) {
            model[Person(id, "OSLO").substr(0, 4)] = Person(id, "OSLO");
            ASSERT_EQ(Put(Person(id, "OSLO")), RESULT_FOUND);
        }
        FileFailWritesLater(k, 1);
        bool allWell = true;
        auto keep = [&](bool ok, auto change) {
            if (ok) change();
            allWell = allWell && ok;
        };
        keep(Put(Person("P4", "ROMA")) == RESULT_FOUND,
             [&] { model["P4  "] = Person("P4", "ROMA"); });
        if (DatFind(1, 1, V("P2"), 0) == RESULT_FOUND) {
            RecordPut(1, COPY_WORK, V(Person("P2", "LIMA")));
            keep(DatRewrite(1) == 0, [&] { model["P2  "] = Person("P2", "LIMA"); });
        }
        if (DatFind(1, 1, V("P1"), 0) == RESULT_FOUND)
            keep(DatDelete(1, 0) == 0, [&] { model.erase("P1  "); });
        keep(Put(Person("P5", "ROMA")) == RESULT_FOUND,
             [&] { model["P5  "] = Person("P5", "ROMA"); });
        StatusCode closed = DatClose(1);
        allWell = allWell && closed == 0;
        FileFailWritesAfter(0);
        DatReset();  // the process ends: nothing more is written
        ASSERT_EQ(DatOpen(1, 0), RESULT_FOUND);
        EXPECT_TRUE(Holds(model));
        ASSERT_EQ(DatClose(1), 0);
        if (allWell) break;  // the failure came after the last write
    }
}

// A file system that runs full (a file-size limit): the insert that does not fit reports 137
// and leaves the data file whole records long; every insert that succeeded is found.
TEST_F(SafetyTest, FullFileSystemRefusesTheInsertThatDoesNotFit) {
    DefinePeople();
    Child full([](Child&) {
        signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit = {1005, 1005};
        setrlimit(RLIMIT_FSIZE, &limit);
        if (DatOpen(1, 0) != RESULT_END) return 1;
        int done = 0;
        StatusCode s = 0;
        for (; done < 1000; ++done) {
            RecordPut(1, COPY_WORK, V(Person("F" + Base36(done), "OSLO")));
            s = DatInsert(1);
            if (s != RESULT_FOUND) break;
        }
        if (s != DISKWRITERROR || DatClose(1) != 0) return 2;
        WriteFile("count", std::to_string(done));
        return 0;
    });
    ASSERT_EQ(full.Wait(), 0);
    int done = std::stoi(ReadFile("count"));
    EXPECT_EQ(done, 100);
    EXPECT_EQ(ReadFile("people.FD").size(), 10u * done);
    ASSERT_EQ(DatOpen(1, 0), RESULT_FOUND);
    Model model;
    for (int i = 0; i < done; ++i) model["F" + Base36(i)] = Person("F" + Base36(i), "OSLO");
    EXPECT_TRUE(Holds(model));
}

}  // namespace
