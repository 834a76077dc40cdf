// Stand-in of the printer communication DLL VJRUCOMM: the driver only loads
// it from the system directory to see that printer communication is
// installed, and frees it again; it has no entry point and no exports.
namespace {

[[maybe_unused]] constexpr char kName[] = "VJRUCOMM";

}  // namespace
