// Runs inside the game's module before it starts (emcc --pre-js). The data folder, the log lines
// and the exit code meet the page here; page.js (the page's own script) sets Module up first in a
// browser, node runs this alone.

// The game's data folder, as the engine's DataDirectory names it for HOME=/home/web_user.
var BOCCE_DATA_DIR = '/home/web_user/.local/share/bocce';

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdirTree(BOCCE_DATA_DIR);
  // In a browser the folder lives in IndexedDB: read it back before main runs. Node keeps it in
  // memory (a headless run gets a fresh profile, or the folder of --data-dir).
  if (typeof indexedDB === 'undefined' || typeof IDBFS === 'undefined') return;
  FS.mount(IDBFS, {}, BOCCE_DATA_DIR);
  addRunDependency('bocce-data-folder');
  FS.syncfs(true, function (error) {
    if (error) console.error('bocce: the saved data could not be read back: ' + error);
    removeRunDependency('bocce-data-folder');
  });
});

// Copies the folder back to IndexedDB after a write (DataFolderSync) and when the page goes away.
// One trip at a time: a write that comes during a trip asks for one more after it. Module.
// bocceSyncedWrites counts the writes that have reached IndexedDB, for scripts that wait on it.
(function () {
  var running = false, again = false, asked = 0;
  Module['bocceSyncedWrites'] = 0;
  Module['bocceSyncDataFolder'] = function () {
    if (typeof IDBFS === 'undefined' || typeof indexedDB === 'undefined') return;
    asked++;
    if (running) { again = true; return; }
    running = true;
    var covers = asked;
    FS.syncfs(false, function (error) {
      running = false;
      if (error) console.error('bocce: the saved data could not be stored: ' + error);
      else {
        Module['bocceSyncedWrites'] = covers;
        console.log('bocce: data folder stored (' + covers + ' writes)');
      }
      if (again) { again = false; Module['bocceSyncDataFolder'](); }
    });
  };
})();

// The game's log ("[level] text" on stderr) goes to the console at the matching level; what it
// prints on stdout goes there as plain lines.
Module['printErr'] = function (text) {
  if (/^\[error\]/.test(text)) console.error(text);
  else if (/^\[warning\]/.test(text)) console.warn(text);
  else console.log(text);
};
Module['print'] = Module['print'] || function (text) { console.log(text); };
