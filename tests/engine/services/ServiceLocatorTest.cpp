/*
 * Checks the life of the service a locator hands out: a default made on the first read, its
 * replacement by an installed service, and the return to a default after Install(nullptr). The
 * slot belongs to the locator's type and outlasts a test, so what one test leaves there is still
 * present if it runs again in the same process. Two tests use the unique_ptr form, where Install
 * hands ownership back, and two use the shared_ptr form, where a holder keeps its service alive
 * through a replacement.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "engine/services/ServiceLocator.h"

namespace {

// Each test closes the locator over its own interface, so that no slot is shared between tests.
struct Greeter {
  virtual ~Greeter() = default;
  virtual int Id() const = 0;
};

// Numbers its instances from 1, so an id tells a fresh default from an earlier one, while alive
// shows whether the old one was destroyed.
struct Counted : Greeter {
  static inline int alive = 0;
  static inline int made = 0;
  int id;
  Counted() : id(++made) { ++alive; }
  ~Counted() override { --alive; }
  int Id() const override { return id; }
};

// Its id of -1 can never equal a Counted id.
struct Installed : Greeter {
  int Id() const override { return -1; }
};

TEST(ServiceLocatorTest, TheFirstReaderGetsOneDefaultThatLastsUntilAnInstall) {
  struct Interface : Greeter {};
  struct Default : Interface {
    int Id() const override { return 7; }
  };
  using Locator = engine::ServiceLocator<Interface, Default>;
  EXPECT_FALSE(Locator::Installed());
  Interface& first = Locator::Get();
  EXPECT_EQ(first.Id(), 7);
  EXPECT_EQ(&Locator::Get(), &first) << "the default is made once";
  EXPECT_FALSE(Locator::Installed()) << "a default is not an installed service";
}

TEST(ServiceLocatorTest, InstallHandsBackWhatWasInstalledButDropsTheDefault) {
  using Locator = engine::ServiceLocator<Greeter, Counted>;
  // Both counters are static. Without the reset a repeated run would start with made at 2, and the
  // first default would get id 3 instead of 1.
  Counted::alive = 0;
  Counted::made = 0;
  EXPECT_EQ(Locator::Get().Id(), 1);
  EXPECT_EQ(Counted::alive, 1);

  // The raw pointer is kept only to compare identity; ownership moves to the locator and later to
  // back, which holds the object until the test ends.
  auto* mine = new Installed;
  EXPECT_EQ(Locator::Install(std::unique_ptr<Greeter>(mine)), nullptr) << "the default is not handed out";
  EXPECT_EQ(Counted::alive, 0) << "the default is dropped when replaced";
  EXPECT_TRUE(Locator::Installed());
  EXPECT_EQ(&Locator::Get(), mine);

  std::unique_ptr<Greeter> back = Locator::Install(nullptr);
  EXPECT_EQ(back.get(), mine) << "an installed service is handed back";
  EXPECT_FALSE(Locator::Installed());
  // The id is 2 because neither Install made a Counted in between.
  EXPECT_EQ(Locator::Get().Id(), 2) << "after Install(nullptr) a fresh default is made";
  Locator::Install(nullptr);
  EXPECT_EQ(Counted::alive, 0);
}

TEST(ServiceLocatorTest, ASharedServiceOutlivesItsReplacementForThoseHoldingIt) {
  struct Interface : Greeter {};
  struct Default : Interface {
    int Id() const override { return 3; }
  };
  struct Other : Interface {
    int Id() const override { return 4; }
  };
  using Locator = engine::ServiceLocator<Interface, Default, std::shared_ptr<Interface>>;
  // This share is a second owner, so the default survives when Install drops the locator's own.
  std::shared_ptr<Interface> held = Locator::Share();
  Locator::Install(std::make_shared<Other>());
  EXPECT_EQ(held->Id(), 3) << "a worker's share stays alive";
  EXPECT_EQ(Locator::Share()->Id(), 4);
  Locator::Install(nullptr);
  EXPECT_EQ(Locator::Get().Id(), 3);
}

// Nothing reads the locator before the threads start, so all eight compete to make the default.
TEST(ServiceLocatorTest, ReadersOnOtherThreadsSeeOneDefault) {
  struct Interface : Greeter {};
  struct Default : Interface {
    int Id() const override { return 5; }
  };
  using Locator = engine::ServiceLocator<Interface, Default, std::shared_ptr<Interface>>;
  // Sized up front, so each thread writes its own element and needs no lock; the joins come before
  // the results are read.
  std::vector<std::shared_ptr<Interface>> seen(8);
  std::vector<std::thread> readers;
  for (std::size_t i = 0; i < seen.size(); ++i)
    readers.emplace_back([&seen, i] { seen[i] = Locator::Share(); });
  for (std::thread& reader : readers)
    reader.join();
  for (const auto& share : seen)
    EXPECT_EQ(share.get(), seen.front().get()) << "every reader got the same default";
  Locator::Install(nullptr);
}

}  // namespace
