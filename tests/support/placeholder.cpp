// Keeps the game library non-empty while subsystems are added.
namespace {
[[maybe_unused]] int placeholder = 0;
}
