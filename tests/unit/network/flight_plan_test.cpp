#include "plugin/network/flight_plan.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "plugin/network/packet.h"

using xwemp::FlightPlan;
using xwemp::Packet;

namespace {

FlightPlan validPlan() {
    FlightPlan p;
    p.rules = "I";
    p.flightType = "S";
    p.number = "1";
    p.acType = "B738";
    p.wakeCat = "M";
    p.equipment = "SDE2";
    p.transponder = "S";
    p.speedType = "N";
    p.speed = "450";
    p.depIcao = "EDDF";
    p.depTime = "1200";
    p.levelType = "F";
    p.level = "350";
    p.destIcao = "KJFK";
    p.eetHours = "08";
    p.eetMinutes = "30";
    p.enduranceHours = "10";
    p.enduranceMinutes = "00";
    p.pob = "150";
    return p;
}

std::filesystem::path tempDir() {
    const auto dir =
        std::filesystem::temp_directory_path() / ("xwemp-fpl-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace

TEST(FlightPlanValidate, EachStepFailsWithItsMessage) {
    struct Case {
        std::function<void(FlightPlan&)> change;
        std::string message;
    };
    const std::string longText(101, 'x');
    const std::vector<Case> cases = {
        {[](FlightPlan& p) { p.acType = "B"; }, "Aircraft type is invalid"},
        {[](FlightPlan& p) { p.acType = " B738"; }, "Aircraft type is invalid"},
        {[](FlightPlan& p) { p.airline = "AB"; }, "Airline code is invalid"},
        {[](FlightPlan& p) { p.flightType = "SN"; }, "invalid flight type 'SN'"},
        {[](FlightPlan& p) { p.flightType = "q"; }, "flight type must be one of S,N,G,M,X"},
        {[](FlightPlan& p) { p.rules = ""; }, "invalid flight rule ''"},
        {[](FlightPlan& p) { p.rules = "X"; }, "flight rule must be one of I,V,Y,Z"},
        {[](FlightPlan& p) { p.speedType = "KT"; }, "invalid speed type 'KT'"},
        {[](FlightPlan& p) { p.speedType = "n"; }, "speed type must be one of N,M"},
        {[](FlightPlan& p) { p.speed = "9"; }, "invalid cruise speed"},
        {[](FlightPlan& p) { p.speed = "0000"; }, "0000 is not a valid number"},
        {[](FlightPlan& p) { p.speed = "45O"; }, "45O is not a valid number"},
        {[](FlightPlan& p) { p.speed = "99999999999999999999"; },
         "99999999999999999999 is not a valid number"},
        {[](FlightPlan& p) { p.wakeCat = ""; }, "invalid WTC ''"},
        {[](FlightPlan& p) { p.wakeCat = "J"; }, "WTC must be one of L,M,H"},
        {[](FlightPlan& p) { p.depIcao = " ED "; }, "invalid departure airport"},
        {[](FlightPlan& p) { p.depTime = "12345"; }, "invalid estimated departure time"},
        {[](FlightPlan& p) { p.actDepTime = "12345"; }, "invalid actual departure time"},
        {[](FlightPlan& p) { p.levelType = "FL"; }, "invalid altitude type"},
        {[](FlightPlan& p) { p.levelType = "M"; }, "altitude type must be one of F,A"},
        {[](FlightPlan& p) { p.level = "0"; }, "0 is not a valid number"},
        {[](FlightPlan& p) { p.level = "-10"; }, "-10 is not a valid number"},
        {[](FlightPlan& p) { p.destIcao = "KJ"; }, "invalid destination airport"},
        {[](FlightPlan& p) { p.eetHours = "100"; }, "invalid hours en route"},
        {[](FlightPlan& p) { p.eetMinutes = "300"; }, "invalid minutes en route"},
        {[](FlightPlan& p) { p.enduranceHours = "100"; }, "invalid fuel hours"},
        {[](FlightPlan& p) { p.enduranceMinutes = "000"; }, "invalid fuel minutes"},
        {[](FlightPlan& p) { p.altIcao = "KBOSX"; }, "invalid alternate airport"},
        {[](FlightPlan& p) { p.alt2Icao = "KBOSX"; }, "invalid 2nd alternate airport"},
        {[&](FlightPlan& p) { p.other = longText; }, "remarks field is too long"},
        {[](FlightPlan& p) { p.route = std::string(385, 'R'); }, "route field is too long"},
    };
    for (const Case& c : cases) {
        FlightPlan plan = validPlan();
        c.change(plan);
        EXPECT_FALSE(plan.validate()) << c.message;
        EXPECT_EQ(plan.lastError, c.message);
        // A later success clears the message.
        FlightPlan good = validPlan();
        good.lastError = plan.lastError;
        EXPECT_TRUE(good.validate());
        EXPECT_EQ(good.lastError, "");
    }
}

TEST(FlightPlanValidate, PassesAtTheLimitsAndAfterNormalising) {
    FlightPlan plan = validPlan();
    plan.depTime = "";
    plan.eetHours = "8";
    plan.airline = "";
    plan.acType = "c1";
    plan.other = std::string(100, 'x');
    plan.route = std::string(384, 'r');
    plan.altIcao = " kbos ";
    EXPECT_TRUE(plan.validate()) << plan.lastError;
    EXPECT_EQ(plan.depTime, "0000");
    EXPECT_EQ(plan.eetHours, "08");
    EXPECT_EQ(plan.acType, "C1");
    EXPECT_EQ(plan.altIcao, "KBOS");

    FlightPlan vfr = validPlan();
    vfr.levelType = "vfr";
    vfr.level = "whatever";
    EXPECT_TRUE(vfr.validate()) << vfr.lastError;
    EXPECT_EQ(vfr.levelType, "VFR");
    EXPECT_EQ(vfr.level, "0");
}

TEST(FlightPlanNormalize, Table) {
    FlightPlan plan;
    plan.depTime = "5";
    plan.actDepTime = "123";
    plan.eetMinutes = "7";
    plan.depIcao = " eddf\t";
    plan.route = " dct abc ";
    plan.pob = "-3";
    plan.number = "0";
    plan.acType = " b738";
    plan.wakeCat = "m";
    plan.speedType = "n";
    plan.other = " keep me ";
    plan.normalize();
    EXPECT_EQ(plan.depTime, "0005");
    EXPECT_EQ(plan.actDepTime, "0123");
    EXPECT_EQ(plan.eetHours, "00");
    EXPECT_EQ(plan.eetMinutes, "07");
    EXPECT_EQ(plan.enduranceHours, "00");
    EXPECT_EQ(plan.enduranceMinutes, "00");
    EXPECT_EQ(plan.depIcao, "EDDF");
    EXPECT_EQ(plan.route, "DCT ABC");
    EXPECT_EQ(plan.pob, "1");
    EXPECT_EQ(plan.number, "0");
    EXPECT_EQ(plan.acType, " B738");
    EXPECT_EQ(plan.wakeCat, "M");
    EXPECT_EQ(plan.speedType, "n");
    EXPECT_EQ(plan.other, " keep me ");

    for (const char* text : {"", " 1", "1.5", "+2", "99999999999999999999"}) {
        FlightPlan p;
        p.pob = text;
        p.normalize();
        EXPECT_EQ(p.pob, "1") << text;
    }
}

TEST(FlightPlan, AircraftField) {
    FlightPlan plan;
    plan.number = "1";
    plan.acType = "C172";
    plan.wakeCat = "L";
    plan.equipment = "S";
    plan.transponder = "C";
    EXPECT_EQ(plan.aircraftField(), "1/C172/L-S/C");
}

TEST(FlightPlanFile, SaveAndLoadRoundTrip) {
    const auto path = (tempDir() / "round.fpl").string();
    FlightPlan plan = validPlan();
    plan.altIcao = "KBOS";
    plan.alt2Icao = "KEWR";
    plan.other = "RMK/TCAS = yes";
    plan.route = "DCT ABC UL602";
    plan.airline = "DLH";
    plan.livery = "STAR";
    plan.fmcRoute = "ABC DEF";
    plan.pic = "Jane Doe";
    plan.callsign = "DLH400";
    plan.actDepTime = "1300";
    plan.save(path);

    FlightPlan loaded;
    loaded.actDepTime = "0815";
    loaded.lastError = "kept";
    loaded.load(path);
    FlightPlan expected = plan;
    expected.actDepTime = "0815";
    expected.lastError = "kept";
    const auto fields = [](const FlightPlan& p) {
        return std::vector<std::string>{
            p.rules,     p.acType,      p.speed,          p.depIcao,
            p.depTime,   p.actDepTime,  p.level,          p.destIcao,
            p.eetHours,  p.eetMinutes,  p.enduranceHours, p.enduranceMinutes,
            p.altIcao,   p.other,       p.route,          p.flightType,
            p.pob,       p.alt2Icao,    p.levelType,      p.speedType,
            p.airline,   p.livery,      p.number,         p.wakeCat,
            p.equipment, p.transponder, p.fmcRoute,       p.pic,
            p.callsign,  p.lastError};
    };
    EXPECT_EQ(fields(loaded), fields(expected));

    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str().rfind("[FLIGHTPLAN]\r\nCALLSIGN=DLH400\r\n", 0), 0u) << text.str();
    EXPECT_NE(text.str().find("EET=0830\r\n"), std::string::npos);
    EXPECT_NE(text.str().find("RULES=I\r\n"), std::string::npos);
}

TEST(FlightPlanFile, LoadSplitsShortTimesAndEmptiesMissingKeys) {
    const auto path = (tempDir() / "short.fpl").string();
    std::ofstream(path) << "[flightplan]\nEET=130\nENDURANCE=5\n rules = v \n";
    FlightPlan plan = validPlan();
    plan.load(path);
    EXPECT_EQ(plan.eetHours, "01");
    EXPECT_EQ(plan.eetMinutes, "30");
    EXPECT_EQ(plan.enduranceHours, "00");
    EXPECT_EQ(plan.enduranceMinutes, "05");
    EXPECT_EQ(plan.rules, "v");
    EXPECT_EQ(plan.acType, "");
    EXPECT_EQ(plan.depTime, "");

    FlightPlan missing = validPlan();
    missing.load((tempDir() / "nothing-here.fpl").string());
    EXPECT_EQ(missing.acType, "");
    EXPECT_EQ(missing.eetHours, "00");
    EXPECT_EQ(missing.enduranceMinutes, "00");
}

TEST(FlightPlanChangePacket, ReadsParametersInOrder) {
    const FlightPlan plan = FlightPlan::readChangePacket(
        Packet("$CFEDDF_CTR:ABC123:N0450:eddf:1200:1215:F350:KJFK:8:5:KBOS:RMK:dct abc"));
    EXPECT_EQ(plan.speedType, "N");
    EXPECT_EQ(plan.speed, "0450");
    EXPECT_EQ(plan.depIcao, "EDDF");
    EXPECT_EQ(plan.depTime, "1200");
    EXPECT_EQ(plan.actDepTime, "1215");
    EXPECT_EQ(plan.level, "F350");
    EXPECT_EQ(plan.destIcao, "KJFK");
    EXPECT_EQ(plan.eetHours, "08");
    EXPECT_EQ(plan.eetMinutes, "05");
    EXPECT_EQ(plan.altIcao, "KBOS");
    EXPECT_EQ(plan.other, "RMK");
    EXPECT_EQ(plan.route, "DCT ABC");
    EXPECT_EQ(plan.rules, "");
    EXPECT_EQ(plan.pob, "1");
}

TEST(FlightPlanChangePacket, ShortPacketsSetOnlyWhatTheyCarry) {
    struct Case {
        std::string line;
        std::string speedType, speed, depIcao, route;
    };
    const std::vector<Case> cases = {
        {"$CFEDDF_CTR:ABC123", "", "", "", ""},
        {"$CFEDDF_CTR:ABC123:", "", "", "", ""},
        {"$CFEDDF_CTR:ABC123:M", "M", "", "", ""},
        {"$CFEDDF_CTR:ABC123:450:EDDF", "", "450", "EDDF", ""},
        {"$CFEDDF_CTR:ABC123:N450:EDDF:1:2:3:4:5:6:7:8:R:extra", "N", "450", "EDDF", "R"},
    };
    for (const Case& c : cases) {
        const FlightPlan plan = FlightPlan::readChangePacket(Packet(c.line));
        EXPECT_EQ(plan.speedType, c.speedType) << c.line;
        EXPECT_EQ(plan.speed, c.speed) << c.line;
        EXPECT_EQ(plan.depIcao, c.depIcao) << c.line;
        EXPECT_EQ(plan.route, c.route) << c.line;
        EXPECT_EQ(plan.depTime.size(), 4u) << c.line;
    }
}
