// Compiled by the wall check with a game target's own flags: the standard
// headers game code may include, included after the forbidden-calls header,
// and the calls that stay allowed. It must compile, and its preprocessed text
// must not contain a replaced name (a standard header that spells one after
// the replacement would be silently rewritten).
#include <algorithm>
#include <any>
#include <array>
#include <atomic>
#include <barrier>
#include <bit>
#include <bitset>
#include <cassert>
#include <cctype>
#include <cerrno>
#include <cfenv>
#include <cfloat>
#include <charconv>
#include <chrono>
#include <cinttypes>
#include <climits>
#include <clocale>
#include <cmath>
#include <compare>
#include <complex>
#include <concepts>
#include <condition_variable>
#include <coroutine>
#include <csetjmp>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cuchar>
#include <cwchar>
#include <cwctype>
#include <deque>
#include <exception>
#include <forward_list>
#include <functional>
#include <future>
#include <initializer_list>
#include <iomanip>
#include <ios>
#include <iosfwd>
#include <istream>
#include <iterator>
#include <latch>
#include <limits>
#include <list>
#include <locale>
#include <map>
#include <memory>
#include <memory_resource>
#include <mutex>
#include <new>
#include <numbers>
#include <numeric>
#include <optional>
#include <ostream>
#include <queue>
#include <random>
#include <ranges>
#include <ratio>
#include <regex>
#include <scoped_allocator>
#include <semaphore>
#include <set>
#include <shared_mutex>
#include <source_location>
#include <span>
#include <sstream>
#include <stack>
#include <stdexcept>
#include <stop_token>
#include <streambuf>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <valarray>
#include <variant>
#include <vector>
#include <version>
// Compiler intrinsics the pixel loops use.
#include <cpuid.h>
#include <emmintrin.h>
#include <immintrin.h>

namespace probe {

struct Closer {
  int close = 0;  // members and locals may carry the C names
  unsigned time = 0;
  int Read(int read) const { return read + close + static_cast<int>(time); }
  int Clock(int clock) const { return clock; }
};

int Allowed() {
  std::mutex m;
  std::condition_variable cv;
  std::shared_mutex sm;
  int done = 0;
  std::thread t([&] {
    std::this_thread::yield();
    std::lock_guard<std::mutex> lock(m);
    done = 1;
    cv.notify_one();
  });
  {
    std::unique_lock<std::mutex> lock(m);
    while (!cv.wait_for(lock, std::chrono::milliseconds(5), [&] { return done != 0; })) {
    }
  }
  t.join();
  { std::shared_lock<std::shared_mutex> lock(sm); }
  char text[32];
  std::snprintf(text, sizeof text, "%d", done);
  char copy[32];
  std::memcpy(copy, text, sizeof text);
  std::vector<int> v{1, 2, 3};
  v.erase(std::remove(v.begin(), v.end(), 2), v.end());
  std::list<int> l{1, 2};
  l.remove(1);
  std::istringstream in("ab");
  char two[2];
  in.read(two, 2);
  std::ostringstream out;
  out.write(two, 2);
  std::mt19937 seeded(1);  // generators with a fixed seed draw the same on every run
  const std::chrono::milliseconds ms(static_cast<int>(seeded() % 7));
  return Closer{}.Read(static_cast<int>(v.size() + l.size())) + Closer{}.Clock(static_cast<int>(ms.count())) +
         std::atoi(copy);
}

}  // namespace probe
