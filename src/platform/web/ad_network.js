// The page's side of the game's ads (emcc --pre-js, beside page.js): a
// publisher's ad network through the H5 Ad Placement API (the adConfig /
// adBreak pair a network's script defines), or the house interstitial, or
// none. The game calls kenoAds.* from network_ads.hpp, which says what each
// of its four ad operations becomes.
//
// The publisher chooses on the page, without a rebuild, by the `data-ads`
// attribute of <html> in index.html:
//   "network"  the network whose adBreak/adConfig pair is on the page (the
//              default); without the pair, or when its script did not load
//              (blocked by an ad blocker, say), the house interstitial
//   "house"    the house interstitial, even where a network is on the page
//   "none"     no ads: the game never has an ad break
// A network's script tag marked `data-ad-network` that fails to load counts
// as no network, even where the page defined the pair itself as a queue for
// the script (shell.html notes the failure before anything else runs).
//
// The mapping, as network_ads.hpp uses it:
//   initialise  adConfig({preloadAdBreaks: 'on', sound, onReady}) once, sound
//               'on' or 'off' as the game's; adConfig({sound}) again whenever
//               the player changes it
//   load        nothing: the network preloads by itself
//   status      ready once onReady has come, while no break of ours is
//               under way; a network that never says so leaves the game
//               without ad breaks
//   show        adBreak({type: 'next', name, beforeAd, afterAd, adBreakDone});
//               beforeAd holds the game (no frame runs) and pauses its
//               sounds at once, afterAd lets it go, and the game's own timer
//               then closes the break half a second later, as after the
//               house interstitial. A break that shows nothing (adBreakDone
//               with notReady, timeout, error, noAdPreloaded,
//               frequencyCapped, other, ...) never holds the game: the timer
//               closes it.
//
// Nothing the network does reaches the game's state, its save or its record:
// the network's callbacks can only hold the game and let it go. A network
// that throws is caught, and one that falls silent cannot stall the game: a
// break from which no word has come for SILENCE_LIMIT_MS is over on our
// side, the game let go and the next break free to come.

var kenoAds = (function () {
  'use strict';

  // Longer than any interstitial a network plays (30 seconds at most) with
  // time to close it; past it, the game goes on without waiting for afterAd
  // or adBreakDone, and a late callback of that break is ignored.
  var SILENCE_LIMIT_MS = 40000;
  // How the break is named to the network (its reports group by it).
  var PLACEMENT_NAME = 'session-summary';
  var ROUTE = { none: 0, house: 1, network: 2 };

  var mode = null; // the page's choice, read at initialise
  var configured = false; // adConfig has been called
  var failed = false; // the network threw at adConfig: as good as none
  var ready = false; // onReady has come
  var sound = 'on'; // as last told to the network
  var current = 0; // the break under way (a number), 0 when none
  var phase = 'idle'; // of that break: 'requested', 'showing', 'shown'
  var held = false; // the game is held for the advert
  var silence = null; // the timer of SILENCE_LIMIT_MS
  var breaks = 0;
  var lastStatus = null; // breakStatus of the last adBreakDone

  function warn(what, e) {
    console.warn('keno: ad network: ' + what, e === undefined ? '' : e);
  }

  function chosen() {
    var v = String(document.documentElement.getAttribute('data-ads') || 'network')
      .trim()
      .toLowerCase();
    if (v in ROUTE) return v;
    warn('data-ads="' + v + '" is none of network, house, none: network it is');
    return 'network';
  }

  function pairOnPage() {
    return typeof window.adBreak === 'function' && typeof window.adConfig === 'function';
  }

  function blocked() {
    return window.kenoAdScriptFailed === true;
  }

  function configure() {
    configured = true;
    try {
      window.adConfig({
        preloadAdBreaks: 'on',
        sound: sound,
        onReady: function () {
          ready = true;
        },
      });
    } catch (e) {
      failed = true;
      warn('adConfig failed; the house interstitial serves', e);
    }
  }

  // Who serves now. `configureIfFound`: a network found for the first time
  // is configured (a script that defines the pair once loaded may come after
  // the game has started: it serves from the first operation that finds it).
  function routeNow(configureIfFound) {
    if (mode === null) return ROUTE.none; // before initialise
    if (mode !== 'network') return ROUTE[mode];
    if (failed || blocked()) return ROUTE.house;
    if (!configured) {
      if (!pairOnPage()) return ROUTE.house;
      if (!configureIfFound) return ROUTE.network;
      configure();
      if (failed) return ROUTE.house;
    }
    return ROUTE.network;
  }

  function route() {
    return routeNow(true);
  }

  // --- the game held for an advert ----------------------------------------

  function holdGame(on) {
    if (held === on) return;
    held = on;
    try {
      Module._keno_web_ad_hold(on ? 1 : 0);
    } catch (e) {
      warn('the game could not be ' + (on ? 'held' : 'let go'), e);
    }
  }

  function endBreak() {
    clearTimeout(silence);
    silence = null;
    current = 0;
    phase = 'idle';
    holdGame(false);
  }

  // Each word from the network gives it SILENCE_LIMIT_MS more.
  function heard(id) {
    clearTimeout(silence);
    silence = setTimeout(function () {
      if (id !== current) return;
      warn('no word for ' + SILENCE_LIMIT_MS / 1000 + ' s in a break: the game goes on');
      endBreak();
    }, SILENCE_LIMIT_MS);
  }

  function show() {
    if (route() !== ROUTE.network || current !== 0) return;
    var id = ++breaks;
    current = id;
    phase = 'requested';
    heard(id);
    // A callback of a break that is over (by the limit) changes nothing.
    var ours = function () {
      return id === current;
    };
    try {
      window.adBreak({
        type: 'next',
        name: PLACEMENT_NAME,
        beforeAd: function () {
          if (!ours() || phase !== 'requested') return;
          phase = 'showing';
          heard(id);
          holdGame(true);
        },
        afterAd: function () {
          if (!ours() || phase !== 'showing') return;
          phase = 'shown';
          heard(id);
          holdGame(false);
        },
        adBreakDone: function (placementInfo) {
          if (!ours()) return;
          lastStatus = placementInfo && placementInfo.breakStatus;
          endBreak();
        },
      });
    } catch (e) {
      // Nothing held yet: nothing was shown, and the break is over. Held:
      // an advert may be on the page, and the limit lets the game go unless
      // afterAd comes first.
      warn('adBreak failed', e);
      if (ours() && !held) endBreak();
    }
  }

  // Every call from the game answers; none throws into it.
  function guarded(f, otherwise) {
    return function () {
      try {
        return f.apply(null, arguments);
      } catch (e) {
        warn('unexpected', e);
        return otherwise;
      }
    };
  }

  return {
    init: guarded(function (soundOn) {
      mode = chosen();
      sound = soundOn ? 'on' : 'off';
      route();
    }),
    route: guarded(route, ROUTE.house),
    ready: guarded(function () {
      return route() === ROUTE.network && ready && current === 0;
    }, false),
    show: guarded(show),
    sound: guarded(function (soundOn) {
      sound = soundOn ? 'on' : 'off';
      if (!configured || failed || route() !== ROUTE.network) return;
      try {
        window.adConfig({ sound: sound });
      } catch (e) {
        warn('adConfig (sound) failed', e);
      }
    }),

    // For the page's tests and the browser's console.
    state: function () {
      var names = ['none', 'house', 'network'];
      return {
        mode: mode,
        route: names[routeNow(false)],
        configured: configured,
        ready: ready,
        phase: phase,
        held: held,
        breaks: breaks,
        lastStatus: lastStatus,
        silenceLimitMs: SILENCE_LIMIT_MS,
      };
    },
  };
})();
