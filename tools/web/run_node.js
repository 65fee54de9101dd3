// Runs the browser build under node, headless: `node tools/web/run_node.js SITE -- FLAGS...`
// (the desktop game's flags; --headless is what node can do). The first screen's data package
// and the game are run in one global scope, as a page's scripts are; the exit code is the game's.
'use strict';
const fs = require('fs');
const path = require('path');
const vm = require('vm');

const site = path.resolve(process.argv[2] || '.');
const flags = process.argv.slice(3).filter((a, i) => !(i === 0 && a === '--'));
global.require = require;
global.__dirname = site;
global.__filename = path.join(site, 'bocce.js');
global.process = process;
global.Module = {
  arguments: flags,
  locateFile: (name) => path.join(site, name),
  onGameExit: (code) => { process.exitCode = code; setImmediate(() => process.exit(code)); },
};
process.chdir(site);
for (const name of ['game-data.js', 'bocce.js'])
  vm.runInThisContext(fs.readFileSync(path.join(site, name), 'utf8'), { filename: path.join(site, name) });
