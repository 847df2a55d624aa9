// The plug-in's own files in an X-Plane folder whose name is not ASCII, run
// under Wine: the shipped resources are copied into such a folder, and the
// plug-in's real readers and writers take the UTF-8 paths the plug-in builds.
#include "plugin/core/config_file.h"
#include "plugin/core/flight_data_logger.h"
#include "plugin/core/folders.h"
#include "plugin/core/ini_file.h"
#include "plugin/core/reference_data.h"
#include "plugin/csl/csl_state.h"
#include "plugin/csl/csl_textures.h"
#include "plugin/csl/obj7.h"
#include "plugin/network/flight_plan.h"
#include "plugin/network/server_list.h"
#include "plugin/weather/weather_station_db.h"
#include "sdk/win/files.h"
#include "sdk/win/platform.h"
#include "sdk/win/utf8_win.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;
namespace platform = xwemp::platform;
using namespace xwemp;

namespace {

const std::wstring kXPlane = L"C:\\X-Plane 12 \u00dcn\u00efc\u00f6d\u00e9 \u2708";
const std::wstring kResources = kXPlane + L"\\Resources\\plugins\\X-Wemp Resources\\";
// The shipped package, under a folder name that is not ASCII either.
const std::wstring kPackage = L"XW \u00e4\u00f6 \u2708";

std::string utf8(const std::wstring& text) {
    return platform::narrow(text);
}

// Test-side file access straight through the wide calls, independent of the
// code under test.
std::string contentOf(const std::wstring& path) {
    std::ifstream in(fs::path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::wstring& path, const std::string& content) {
    std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
    out << content;
}

// A shipped resource file into the X-Plane folder's resource folder.
void copyResource(const std::string& from, const std::wstring& to) {
    const fs::path target = kResources + to;
    fs::create_directories(target.parent_path());
    fs::copy_file(fs::u8path(XWEMP_SOURCE_RESOURCES "/" + from), target);
}

class NonAsciiXPlaneFolder : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::error_code ec;
        fs::remove_all(kXPlane, ec);
        for (const char* file :
             {"Doc8643.txt", "related.txt", "airlines.dat", "icao.dat", "sound/text.wav"})
            copyResource(file, platform::widen(file));
        for (const char* file :
             {"vud_aircraft.txt", "airliner.obj", "airliner_xwa.png", "light.obj", "light.png"})
            copyResource(std::string("CSL/XW/") + file,
                         L"CSL\\" + kPackage + L"\\" + platform::widen(file));
        // The plug-in finds its folders from the simulator's executable.
        platform::overrideApplicationPath(utf8(kXPlane + L"\\X-Plane.exe").c_str());
    }
    static void TearDownTestSuite() {
        platform::overrideApplicationPath(nullptr);
        std::error_code ec;
        fs::remove_all(kXPlane, ec);
    }
};

TEST_F(NonAsciiXPlaneFolder, ResourceFolderIsTheUtf8PathOfTheSimulatorsFolder) {
    EXPECT_EQ(resourceDirectory(), utf8(kResources));
}

TEST_F(NonAsciiXPlaneFolder, SettingsAreSavedOverTheOldFileAndReadBack) {
    const std::string conf = resourceDirectory() + "X-Wemp.conf";
    writeFile(kResources + L"X-Wemp.conf", "[ACCOUNT]\r\nCALLSIGN=XWA123\r\n");
    // Each switch reads the whole file and writes it back over itself.
    ASSERT_TRUE(writeConfigFlag(conf, "PREFERENCES", "WEATHER", false));
    ASSERT_TRUE(writeConfigFlag(conf, "PREFERENCES", "MULTIPLAYER", false));
    ASSERT_TRUE(writeConfigFlag(conf, "PREFERENCES", "WEATHER", true));
    IniFile ini;
    ini.read(conf);
    EXPECT_EQ(ini.get("ACCOUNT", "CALLSIGN"), "XWA123");
    StartSettings settings;
    readStartSettings(ini, settings);
    EXPECT_TRUE(settings.weather);
    EXPECT_FALSE(settings.multiplayer);
    EXPECT_NE(contentOf(kResources + L"X-Wemp.conf").find("MULTIPLAYER=0"), std::string::npos);
    EXPECT_FALSE(fs::exists(kResources + L"X-Wemp.conf.tmp"));
}

TEST_F(NonAsciiXPlaneFolder, FlightPlanIsSavedAndLoadedAndSidStarFoldersAreMade) {
    const std::string folder = resourceDirectory() + "Flightplans";
    ASSERT_TRUE(platform::createDirectories(folder));
    const std::string path = folder + "\\Default.fpl";
    FlightPlan plan;
    plan.depIcao = "EDDF";
    plan.destIcao = "LOWW";
    plan.route = "SULUS UZ650 ERNAS";
    plan.save(path);
    ASSERT_TRUE(fs::exists(kResources + L"Flightplans\\Default.fpl"));
    FlightPlan loaded;
    loaded.load(path);
    EXPECT_EQ(loaded.depIcao, "EDDF");
    EXPECT_EQ(loaded.destIcao, "LOWW");
    EXPECT_EQ(loaded.route, "SULUS UZ650 ERNAS");

    // SID and STAR files go into a folder made on first save.
    const std::string sidStar = resourceDirectory() + "SidStar\\EDDF";
    ASSERT_TRUE(platform::createDirectories(sidStar));
    EXPECT_TRUE(fs::is_directory(kResources + L"SidStar\\EDDF"));
    IniFile sids;
    sids.set("ANEKI1L", "POINT1", "ANEKI");
    EXPECT_TRUE(sids.write(sidStar + "\\_SIDS.txt"));
    EXPECT_TRUE(fs::exists(kResources + L"SidStar\\EDDF\\_SIDS.txt"));
}

TEST_F(NonAsciiXPlaneFolder, FlightLogIsWritten) {
    {
        FlightDataLogger logger(resourceDirectory() + "Log.txt");
        FlightDataSample sample;
        sample.latitude = 50.03f;
        sample.longitude = 8.57f;
        sample.altitude = 3000;
        logger.update(sample);
        logger.close();
    }
    const std::string log = contentOf(kResources + L"Log.txt");
    EXPECT_NE(log.find("LAT"), std::string::npos) << log;
}

TEST_F(NonAsciiXPlaneFolder, ServerListsAreRead) {
    writeFile(kResources + L"serverlist.txt", "@:X:20240101:0.3.3\r\nN:KORU-DE:de.koru.test:"
                                              "Frankfurt:1\r\nN:KORU-US:us.koru.test:Here:1\r\n"
                                              "\r\n");
    writeFile(kResources + L"myservers.txt", "N:MINE:127.0.0.1:Home:1\r\n\r\n");
    ServerList servers;
    bool versionHandled = false, newVersion = false;
    EXPECT_EQ(
        servers.parseFile(resourceDirectory() + "serverlist.txt", true, versionHandled, newVersion),
        2);
    EXPECT_TRUE(versionHandled);
    EXPECT_EQ(
        servers.parseFile(resourceDirectory() + "myservers.txt", false, versionHandled, newVersion),
        1);
    ASSERT_EQ(servers.entries().size(), 3u);
    EXPECT_EQ(servers.hostAt(2), "127.0.0.1");
}

TEST_F(NonAsciiXPlaneFolder, CslPackageIsListedAndItsModelObjectAndTextureRead) {
    const std::string dir = resourceDirectory();
    EXPECT_TRUE(loadCslPackages(dir + "CSL", dir + "related.txt", dir + "Doc8643.txt"));
    const auto& packages = cslState().packages;
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_EQ(packages[0]->name, utf8(kPackage));
    EXPECT_FALSE(cslState().aircraftCodes.empty()) << "Doc8643.txt";
    EXPECT_FALSE(cslState().groups.empty()) << "related.txt";

    // The airline model: its object and its own texture, named through the
    // package's exported name.
    const CslModel* model = nullptr;
    for (const auto& m : packages[0]->models)
        if (m->hasTexture) model = m.get();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->path, utf8(kResources + L"CSL\\" + kPackage + L"\\airliner.obj"));
    Obj7Object object;
    ASSERT_TRUE(readObj7File(model->path, object));
    EXPECT_FALSE(object.commands.empty());
    ASSERT_TRUE(model->hasTexture);
    ImageData image;
    ASSERT_EQ(readPngImage(model->texturePath, image), 0);
    EXPECT_GT(image.width, 0);
}

// Sounds in such a folder are played through the plug-in itself (wine_sound.sh).
TEST_F(NonAsciiXPlaneFolder, ReferenceDataAndWeatherTableAreRead) {
    const std::string dir = resourceDirectory();
    EXPECT_FALSE(AircraftTypeDB(dir + "Doc8643.txt").types().empty());
    EXPECT_FALSE(AirlineDB(dir + "airlines.dat", dir + "liveries.txt").airlines().empty());
    WeatherStationDB weather;
    weather.loadIcaoTable(dir + "icao.dat");
    EXPECT_FALSE(weather.icaoTable().empty());
}

} // namespace
