// Edits one move route: a page's autonomous route or a Set Movement Route command's. Nothing is
// written until OK, which hands the finished route to the owner.
//
//   <MoveRouteEditor route={page.move_route} context={context} targetName={t("moveRoute.targetAutonomous")}
//     onSave={(route) => setPage({ ...page, move_route: route })} onClose={close} />
//
// Props: `route` (the route as stored; anything else opens empty), `context` (switch names, engine
// type), `isEventCommand` (a command's route: title and wait flag), `targetName`, `onSave` (route),
// `onClose`. OK keeps every key of the given route; `wait` is written for a command route except on
// XP, whose routes have none.
import { useCallback, useMemo, useState } from "react";
import { useTranslation } from "react-i18next";
import { ArrowDown, ArrowUp, Flag, Trash2, XCircle } from "lucide-react";
import { Modal } from "../../foundation/controls";
import { askYesNo } from "../../foundation/host";
import type { CommandContext } from "../../foundation/model";
import { summarizeMoveCommand, type Translate } from "../../map";
import { shapeEngine } from "../catalogue/parameterShapes";
import { DialogButton, DialogFooter, DialogHeader } from "../fields/DialogParts";
import { SMALL_BUTTON_CLASS } from "../fields/FormFields";
import { RoutePalette } from "./RoutePalette";
import { RouteStepForm, hasStepForm } from "./RouteStepForm";
import { StepIcon } from "./StepIcon";
import {
  addStep,
  canMove,
  clearSteps,
  deleteStep,
  moveStep,
  openRoute,
  routeResult,
  setStepParameters,
  type RouteEditorState,
} from "./routeModel";

export interface MoveRouteEditorProps {
  route: unknown;
  context: CommandContext | null | undefined;
  isEventCommand?: boolean;
  targetName?: string;
  onSave: (route: Record<string, unknown>) => void;
  onClose: () => void;
}

export function MoveRouteEditor({
  route,
  context,
  isEventCommand = false,
  targetName,
  onSave,
  onClose,
}: MoveRouteEditorProps) {
  const { t } = useTranslation();
  const [state, setState] = useState<RouteEditorState>(() => openRoute(route));
  const writesWait = isEventCommand && shapeEngine(context?.engineType) !== "xp";
  const translate = useMemo<Translate>(() => (key, options) => t(key, options ?? {}), [t]);
  const selectedStep = state.selected === null ? undefined : state.steps[state.selected];

  const clearAll = useCallback(async () => {
    if (await askYesNo(t("moveRoute.clearAllConfirm"))) setState((s) => clearSteps(s));
  }, [t]);

  const title = isEventCommand ? t("moveRoute.title") : t("moveRoute.autonomousTitle");
  const iconButton = (label: string, onClick: () => void, disabled: boolean, icon: React.ReactNode) => (
    <button
      type="button"
      title={label}
      aria-label={label}
      disabled={disabled}
      onClick={onClick}
      className={SMALL_BUTTON_CLASS}
    >
      {icon}
    </button>
  );
  const check = (label: string, checked: boolean, set: (value: boolean) => void) => (
    <label className="flex items-center gap-2 text-xs text-slate-700 dark:text-slate-200">
      <input
        type="checkbox"
        checked={checked}
        onChange={(event) => set(event.target.checked)}
        className="accent-amber-500"
      />
      {label}
    </label>
  );

  return (
    <Modal
      isOpen
      onClose={onClose}
      className="h-[640px] max-h-[90vh] max-w-4xl"
      containerClassName="z-[60]"
      ariaLabel={title}
    >
      <DialogHeader
        title={title}
        subtitle={targetName ? t("moveRoute.targetLabel", { target: targetName }) : t("moveRoute.targetAutonomous")}
        closeLabel={t("common.cancel")}
        onClose={onClose}
      />
      <div className="flex min-h-0 flex-1 gap-4 p-4">
        <div className="flex min-h-0 flex-1 flex-col gap-3">
          <div className="flex flex-wrap gap-4">
            {check(t("moveRoute.repeatAction"), state.repeat, (repeat) => setState((s) => ({ ...s, repeat })))}
            {check(t("moveRoute.skipCannotMove"), state.skippable, (skippable) =>
              setState((s) => ({ ...s, skippable })),
            )}
            {writesWait &&
              check(t("moveRoute.waitForCompletion"), state.wait, (wait) => setState((s) => ({ ...s, wait })))}
          </div>
          <div role="toolbar" className="flex items-center gap-1">
            <span className="flex-1 text-xs font-semibold text-slate-500">
              {t("moveRoute.commandsCount", { count: state.steps.length })}
            </span>
            {iconButton(
              t("moveRoute.moveUp"),
              () => setState((s) => moveStep(s, -1)),
              !canMove(state, -1),
              <ArrowUp size={14} />,
            )}
            {iconButton(
              t("moveRoute.moveDown"),
              () => setState((s) => moveStep(s, 1)),
              !canMove(state, 1),
              <ArrowDown size={14} />,
            )}
            {iconButton(
              t("moveRoute.delete"),
              () => setState((s) => deleteStep(s)),
              state.selected === null,
              <Trash2 size={14} />,
            )}
            {iconButton(
              t("moveRoute.clearAll"),
              () => void clearAll(),
              state.steps.length === 0,
              <XCircle size={14} />,
            )}
          </div>
          <ol
            role="listbox"
            aria-label={title}
            className="min-h-32 flex-1 overflow-y-auto rounded-lg border border-slate-200 font-mono text-xs dark:border-white/10"
          >
            {state.steps.length === 0 && (
              <li className="p-3 font-sans text-slate-500 italic">{t("moveRoute.emptyRouteNotice")}</li>
            )}
            {state.steps.map((step, k) => (
              <li
                key={k}
                role="option"
                aria-selected={k === state.selected}
                onClick={() => setState((s) => ({ ...s, selected: k }))}
                className={`flex cursor-pointer items-center gap-2 px-3 py-1 ${k === state.selected ? "bg-amber-500/15 text-amber-800 dark:text-amber-200" : "hover:bg-slate-500/10"}`}
              >
                <span className="w-8 text-right text-slate-400">{k + 1}.</span>
                <StepIcon code={step.code} />
                <span className="truncate">{summarizeMoveCommand(step, context, translate)}</span>
              </li>
            ))}
            <li className="flex items-center gap-2 px-3 py-1 text-slate-400">
              <span className="w-8" />
              <Flag aria-hidden="true" className="size-3.5" />
              <span>{t("moveRoute.endOfRoute")}</span>
            </li>
          </ol>
          {selectedStep && hasStepForm(selectedStep) && (
            <RouteStepForm
              step={selectedStep}
              position={state.selected!}
              context={context}
              onChange={(parameters) => setState((s) => setStepParameters(s, parameters))}
            />
          )}
        </div>
        <div className="flex w-80 min-h-0 flex-col">
          <RoutePalette
            engineType={context?.engineType}
            onAdd={(code, parameters) => setState((s) => addStep(s, code, parameters))}
          />
        </div>
      </div>
      <DialogFooter>
        <DialogButton onClick={onClose}>{t("common.cancel")}</DialogButton>
        <DialogButton primary onClick={() => onSave(routeResult(route, state, writesWait))}>
          {t("common.ok")}
        </DialogButton>
      </DialogFooter>
    </Modal>
  );
}
