#pragma once
// The research screens' part of the application: the page of "/razaravev".

namespace tovik::razaravev {

// Registers the page of "/razaravev" (a service scope and a nested router per visit).
void registerRAzaravevRoutes();

// Fills the chart cards' maker: run by the media module as it loads (the cards are in it).
void installRAzaravevChartCards();

}  // namespace tovik::razaravev
