// The page around the game: the loading bar, the first tap (fullscreen, landscape, sound), the
// page going away, the offline cache, the music packages fetched when first asked for, and the
// command line from the address (?args=--autoplay+--seed+7, the flags of the desktop game).
'use strict';

var Module = (function () {
  var canvas = document.getElementById('canvas');
  var bar = document.querySelector('#bar div');
  var status = document.getElementById('status');
  var loading = document.getElementById('loading');

  function argumentsFromAddress() {
    var text = new URLSearchParams(location.search).get('args');
    return text ? text.trim().split(/\s+/) : [];
  }

  // emscripten reports "Downloading data... (done/total)" while the packages come in.
  function setStatus(text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
    if (m && Number(m[2]) > 0) bar.style.width = (100 * Number(m[1]) / Number(m[2])).toFixed(1) + '%';
    if (text) status.textContent = text.replace(/\.\.\. \(.*\)/, '…');
  }

  // Only a tap may ask for fullscreen and a screen lock; the sound may start only after one too
  // (SDL resumes the audio context on it).
  function onFirstTap() {
    window.removeEventListener('pointerdown', onFirstTap, true);
    var root = document.documentElement;
    if (root.requestFullscreen && !document.fullscreenElement) {
      root.requestFullscreen({ navigationUI: 'hide' }).then(function () {
        if (screen.orientation && screen.orientation.lock)
          return screen.orientation.lock('landscape');
      }).catch(function (e) { console.log('page: fullscreen or landscape refused (' + e.name + ')'); });
    }
  }
  window.addEventListener('pointerdown', onFirstTap, true);

  // A page that goes away may not come back: what the game wrote goes to IndexedDB now.
  window.addEventListener('pagehide', function () {
    if (Module.bocceSyncDataFolder) Module.bocceSyncDataFolder();
  });

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    window.addEventListener('load', function () {
      navigator.serviceWorker.register('sw.js').catch(function (e) {
        console.log('page: no offline copy (' + e.message + ')');
      });
    });
  }

  return {
    canvas: canvas,
    arguments: argumentsFromAddress(),
    setStatus: setStatus,
    onRuntimeInitialized: function () {
      loading.style.display = 'none';
      canvas.focus();
      // Milliseconds from the page's start to its first frame, for scripts that measure it.
      requestAnimationFrame(function () { window.bocceFirstFrameMs = performance.now(); });
    },
    onGameExit: function (code) {
      window.bocceExitCode = code;
    },
    onAbort: function (what) {
      loading.style.display = 'flex';
      status.id = 'failed';
      status.textContent = 'The game stopped: ' + what;
    },
  };
})();

// The packages that are not part of the first download (make_site.py): the music of each kind of
// map, fetched the first time the game looks for a file under it (the engine tells of every
// resource it did not find; until it is in, that map plays without music, and has it from the next
// round on), and the match's voices, fetched as soon as the first screen is up.
Module.bocceLaterPackages = {};
Module.bocceFetchPackage = function (name) {
  if (Module.bocceLaterPackages[name]) return;
  Module.bocceLaterPackages[name] = 'loading';
  var script = document.createElement('script');
  script.src = name + '.js';
  script.onload = function () { Module.bocceLaterPackages[name] = 'loaded'; console.log('page: ' + name + ' fetched'); };
  script.onerror = function () { Module.bocceLaterPackages[name] = 'missing'; console.log('page: no ' + name + ' on this site'); };
  document.body.appendChild(script);
};
Module.bocceResourceMissing = function (path) {
  var music = /^Sounds\/Music\/([A-Za-z]+)\//.exec(path);
  if (music && music[1] !== 'Menu') Module.bocceFetchPackage('music-' + music[1]);
  else if (/^Sounds\/Voices\//.test(path)) Module.bocceFetchPackage('voices');
};
Module.postRun = [function () { setTimeout(function () { Module.bocceFetchPackage('voices'); }, 0); }];
